#pragma once

#include "fwupgrade/upgrade_messenger.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;

namespace ondrix::fw
{

// The open-file dialog for firmware files, set up but not yet shown.
std::unique_ptr<QFileDialog> makeFirmwareFileDialog(QWidget *owner);

// Message boxes with an OK button and the open-file dialog for ".fw" files.
class QtMessenger : public UpgradeMessenger
{
public:
    explicit QtMessenger(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    void message(const QString &caption, const QString &text) override;
    std::optional<QString> openFirmwareFile() override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace ondrix::fw
