/*
 * Builds a fixed-size modal tool dialog. It shows the program version, the given node's MCU
 * firmware and I/O scan library versions, and the program date, and centres itself on its screen
 * each time it is shown. titleLabel and versionBox create widgets parented to the widget they are
 * given, so Qt deletes them together with the dialog.
 */
#include "shell/about_box.h"

#include "shell/window_caption.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace ondrix
{

namespace
{

QLabel *titleLabel(QWidget *parent, const QString &objectName, const QString &text, const QColor &color)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setPointSize(18);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // The label is sized to its text here because these labels are placed with move rather than by
    // a layout.
    label->adjustSize();
    return label;
}

QLineEdit *versionBox(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(objectName);
    box->setReadOnly(true);
    // The box is read-only, so the version can be selected but not edited; its width is capped at
    // 90 pixels.
    box->setMaximumWidth(90);
    return box;
}

} // namespace

AboutBox::AboutBox(const NodeConfig &node, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Ondrix-40 Utility"));
    setModal(true);

    // A title drawn twice: the light copy lies slightly right of and below
    // the dark one, which makes a shadow.
    auto *title = new QWidget(this);
    // The size is fixed because the two labels inside are placed by hand and no layout sizes this
    // widget.
    title->setFixedSize(300, 44);
    QLabel *shadow = titleLabel(title, QStringLiteral("lbTitle"), QStringLiteral("Ondrix-77  Utility"),
                                QColor(0x00, 0x00, 0xC0));
    QLabel *light = titleLabel(title, QStringLiteral("lbTitleShadow"), QStringLiteral("Ondrix-40  Utility"),
                               QColor(0x80, 0xC0, 0xFF));
    // The light label is created second, so it is stacked above the dark one. It sits 3 pixels
    // further right and 4 further down, so the dark copy shows along its top-left edge.
    shadow->move(4, 4);
    light->move(7, 8);

    auto *frame = new QGroupBox(QStringLiteral("Version"), this);
    frame->setObjectName(QStringLiteral("fraVersion"));
    auto *grid = new QGridLayout(frame);
    auto *version = new QLabel(aboutVersionLabel(), frame);
    version->setObjectName(QStringLiteral("lbVersion"));
    grid->addWidget(version, 0, 0, 1, 2);
    auto *mcuLabel = new QLabel(QStringLiteral("MCU FW:"), frame);
    mcuLabel->setObjectName(QStringLiteral("labModbusLib"));
    grid->addWidget(mcuLabel, 1, 0);
    // Both versions are shown as text from hundredthsVersionText.
    grid->addWidget(versionBox(frame, QStringLiteral("txtModbusLib"), hundredthsVersionText(node.MCUVersion)),
                    1, 1);
    auto *ioLabel = new QLabel(QStringLiteral("I/O Scan Lib:"), frame);
    ioLabel->setObjectName(QStringLiteral("labIOLibVersion"));
    grid->addWidget(ioLabel, 2, 0);
    grid->addWidget(
        versionBox(frame, QStringLiteral("txtIOLibVersion"), hundredthsVersionText(node.MCULibVersion)), 2,
        1);
    auto *date = new QLabel(aboutDateLabel(), frame);
    date->setObjectName(QStringLiteral("labAPPDate"));
    grid->addWidget(date, 3, 0, 1, 2);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(frame);
    layout->addWidget(ok, 0, Qt::AlignRight);
    // SetFixedSize gives the dialog its layout's size hint and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring happens after the base class has shown the dialog, so rect() already has the final
    // fixed size. Without a screen, the dialog stays where it was placed.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace ondrix
