/*
 * Implements the Prompter on Qt's standard dialogs, turning the model's icon and button choices
 * into QMessageBox values and the answers back into PromptAnswer. Each dialog runs under a
 * NormalPointerWhileOpen guard, which replaces a busy override cursor with the arrow until the
 * dialog returns. File filters written in the pipe-separated form are converted to Qt's syntax by
 * qtFileFilter before the file dialogs see them.
 */
#include "shell/dialog_prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace ondrix
{

namespace
{

QMessageBox::Icon qtIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::None:
        break;
    }
    // PromptIcon::None, and any value outside the enum, shows no icon.
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
    // Both Yes/No kinds show the same buttons; message sets No as default and escape for
    // YesNoDefaultNo.
    case PromptButtons::YesNoDefaultNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only for a value outside the enum, which gets a plain Ok box.
    return QMessageBox::Ok;
}

// A tool bar command shows the busy pointer while it runs; a box or dialog it
// opens waits for the engineer, who must see the normal pointer over it.
class NormalPointerWhileOpen
{
public:
    // The arrow is pushed only when an override cursor is already active, as during a tool bar
    // command; otherwise the cursor is left alone.
    NormalPointerWhileOpen() : m_busy(QApplication::overrideCursor() != nullptr)
    {
        if (m_busy)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointerWhileOpen()
    {
        // Pops only the cursor this guard pushed, so the busy cursor comes back for the rest of
        // the command.
        if (m_busy)
            QApplication::restoreOverrideCursor();
    }
    NormalPointerWhileOpen(const NormalPointerWhileOpen &) = delete;
    NormalPointerWhileOpen &operator=(const NormalPointerWhileOpen &) = delete;

private:
    bool m_busy;
};

} // namespace

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken two at a time: "Text|*.txt|All|*.*" becomes "Text (*.txt);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts.at(i), parts.at(i + 1));
    // A leftover odd part is kept as a filter of its own unless it is empty, so "Text|*.txt|"
    // gives only "Text (*.txt)".
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        out << parts.last();
    return out.join(QStringLiteral(";;"));
}

PromptAnswer DialogPrompter::message(const QString &title, const QString &text, PromptIcon icon,
                                     PromptButtons buttons)
{
    const NormalPointerWhileOpen pointer;
    QMessageBox box(qtIcon(icon), title, text, qtButtons(buttons), m_parent);
    if (buttons == PromptButtons::YesNoDefaultNo) {
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    }
    // A three-way question goes on only when Yes or No is chosen: Enter and
    // Escape answer Cancel.
    if (buttons == PromptButtons::YesNoCancel) {
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
    }
    // An Ok answer falls through to the checks below, which give Ok.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return PromptAnswer::Yes;
    case QMessageBox::No:
        return PromptAnswer::No;
    case QMessageBox::Cancel:
        return PromptAnswer::Cancel;
    default:
        break;
    }
    // A box closed by its close button answers as its cancelling button.
    if ((buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo) &&
        box.clickedButton() == nullptr)
        return PromptAnswer::No;
    if (buttons == PromptButtons::YesNoCancel)
        return PromptAnswer::Cancel;
    // Every other case, an Ok box in particular, answers Ok.
    return PromptAnswer::Ok;
}

std::optional<QString> DialogPrompter::input(const QString &title, const QString &prompt,
                                             const QString &defaultText)
{
    const NormalPointerWhileOpen pointer;
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    // Only a cancelled dialog gives nothing; an accepted empty text comes back as an empty string.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> DialogPrompter::openFile(const QString &title, const QString &filter,
                                                const QString &initialPath)
{
    const NormalPointerWhileOpen pointer;
    const QString path = QFileDialog::getOpenFileName(m_parent, title, initialPath, qtFileFilter(filter));
    // The file dialogs return an empty path when cancelled, which is reported as nothing.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> DialogPrompter::saveFile(const QString &title, const QString &filter,
                                                const QString &initialPath)
{
    const NormalPointerWhileOpen pointer;
    const QString path = QFileDialog::getSaveFileName(m_parent, title, initialPath, qtFileFilter(filter));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<uint32_t> DialogPrompter::chooseColor(uint32_t initial)
{
    const NormalPointerWhileOpen pointer;
    const QColor color = QColorDialog::getColor(QColor::fromRgb(initial), m_parent);
    if (!color.isValid())
        return std::nullopt;
    // Only the red, green and blue bytes are returned; the top byte of the QRgb is masked off.
    return color.rgb() & 0xFFFFFFu;
}

} // namespace ondrix
