/*
 * Supplies the pictures the window draws. Module pictures are looked up as files, first in the
 * program folder and then in a share folder beside it, and a grey, crossed-out placeholder stands
 * in for any that cannot be found or loaded. The monitor icon and the splash screen are painted in
 * code. missingProgramPicturesText names the three module files that cannot be located.
 */
#include "shell/program_pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace ondrix
{

QPixmap placeholderPicture()
{
    QPixmap pixmap(kModulePictureWidth, kModulePictureHeight);
    pixmap.fill(QColor(0xC8, 0xC8, 0xC8));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 1, Qt::DashLine));
    // Shrinking by one pixel keeps the outline inside the pixmap, whose last column and row are
    // width-1 and height-1.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    painter.drawLine(0, 0, kModulePictureWidth - 1, kModulePictureHeight - 1);
    painter.drawLine(kModulePictureWidth - 1, 0, 0, kModulePictureHeight - 1);
    return pixmap;
}

QStringList programPictureFolders(const QString &programFolder)
{
    // For the program folder /opt/x/bin the second entry is /opt/x/share/ondrix40/pictures.
    return {QDir::cleanPath(programFolder),
            QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/ondrix40/pictures")))};
}

QString findProgramPicture(const QString &programFolder, const QString &fileName)
{
    for (const QString &folder : programPictureFolders(programFolder)) {
        const QFileInfo file(QDir(folder).filePath(fileName));
        // The folders are tried in order, so a file in the program folder hides one of the same
        // name in the share folder; isFile skips directories.
        if (file.isFile())
            return file.filePath();
    }
    return {};
}

QString missingProgramPicturesText(const QString &programFolder)
{
    QStringList missing;
    for (const char *name : {kModuleFrontPicture, kModuleMcuPicture, kModulePowerPicture}) {
        if (findProgramPicture(programFolder, QString::fromLatin1(name)).isEmpty())
            missing << QString::fromLatin1(name);
    }
    // An empty string means all three files were found.
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Picture files not found: %1 (looked in %2); the controller picture shows "
                          "placeholders")
        .arg(missing.join(QStringLiteral(", ")), programPictureFolders(programFolder).join(QStringLiteral(" and ")));
}

QPixmap loadProgramPicture(const QString &programFolder, const QString &fileName)
{
    QPixmap pixmap;
    const QString path = findProgramPicture(programFolder, fileName);
    // A file that is found but cannot be read as an image also gets the placeholder.
    if (path.isEmpty() || !pixmap.load(path))
        return placeholderPicture();
    return pixmap;
}

QPixmap monitorPicture(bool on)
{
    // A screen on a stand: on gives a dark green screen with a zigzag trace, off a grey screen
    // with a flat line.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(on ? QColor(0x10, 0x30, 0x10) : QColor(0x50, 0x50, 0x50));
    painter.drawRoundedRect(QRectF(2, 4, 28, 20), 3, 3);
    painter.drawLine(QPointF(16, 24), QPointF(16, 28));
    painter.drawLine(QPointF(9, 28), QPointF(23, 28));
    QPainterPath trace;
    trace.moveTo(5, 14);
    if (on) {
        trace.lineTo(9, 14);
        trace.lineTo(12, 7);
        trace.lineTo(16, 21);
        trace.lineTo(20, 10);
        trace.lineTo(23, 14);
        trace.lineTo(27, 14);
    } else {
        trace.lineTo(27, 14);
    }
    painter.setPen(QPen(on ? QColor(0x40, 0xFF, 0x40) : QColor(0xA0, 0xA0, 0xA0), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(trace);
    return pixmap;
}

QPixmap splashPicture(const QSize &size)
{
    // No fill first: the gradient covers every pixel of the pixmap.
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(0x1E, 0x3C, 0x78));
    gradient.setColorAt(1, QColor(0x0A, 0x14, 0x30));
    painter.fillRect(pixmap.rect(), gradient);
    painter.setPen(Qt::white);
    QFont title = painter.font();
    title.setPointSize(26);
    title.setBold(true);
    painter.setFont(title);
    // The title is centred in the rect with 40 pixels cut from the bottom and the subtitle in the
    // rect with 60 cut from the top, so the title sits above the subtitle.
    painter.drawText(pixmap.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter,
                     QStringLiteral("Ondrix-40 Utility"));
    QFont line = painter.font();
    line.setPointSize(11);
    line.setBold(false);
    painter.setFont(line);
    painter.drawText(pixmap.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
                     QStringLiteral("Modular I/O station engineering tool"));
    return pixmap;
}

} // namespace ondrix
