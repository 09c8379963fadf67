/*
 * Shows modal message boxes and the firmware open-file dialog over the owner widget; the QPointer
 * turns the owner to null if that widget is destroyed.
 */
#include "fwupgrade/qt_messenger.h"

#include <QFileDialog>
#include <QMessageBox>

namespace ondrix::fw
{

void QtMessenger::message(const QString &caption, const QString &text)
{
    // No icon and only an OK button; exec blocks in a nested event loop until the box is closed.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_owner);
    box.exec();
}

std::unique_ptr<QFileDialog> makeFirmwareFileDialog(QWidget *owner)
{
    auto dialog = std::make_unique<QFileDialog>(owner);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("VELTAR Firmware(*.fw)"));
    dialog->setDefaultSuffix(QStringLiteral("fw"));
    // The file name box starts with the pattern, as engineers know it.
    dialog->selectFile(QStringLiteral("*.fw"));
    return dialog;
}

std::optional<QString> QtMessenger::openFirmwareFile()
{
    const std::unique_ptr<QFileDialog> dialog = makeFirmwareFileDialog(m_owner);
    if (dialog->exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    // An accepted dialog without a selected file gives an empty path, not nullopt.
    return files.isEmpty() ? QString() : files.first();
}

} // namespace ondrix::fw
