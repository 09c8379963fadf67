#pragma once

#include "fwupgrade/upgrade_session.h"
#include "fwupgrade/widget_feedback.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrix::fw
{

class UpgradeMessenger;

// The factory default address of the controller on its private network.
inline constexpr const char *kDefaultControllerAddress = "192.168.1.100";

QString programVersion();
QString upgradeToolTitle();

// The upgrade tool's window: address, Connect/Disconnect, slot, the module
// in it, the firmware path, Browse and Exit.
class UpgradeDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UpgradeDialog(UpgradeMessenger &messenger, QWidget *parent = nullptr);

    void setAddress(const QString &address);
    void setModbusPort(quint16 port) { m_port = port; }
    UpgradeSession &session() { return m_session; }
    WidgetFeedback &feedback() { return m_feedback; }

signals:
    void closed();

public slots:
    // Escape: closes the window, except while an upgrade runs.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void applyControlStates();
    void onConnect();

    UpgradeMessenger &m_messenger;
    WidgetFeedback m_feedback;
    UpgradeSession m_session;
    quint16 m_port = 502;

    QLabel *m_ipLabel;
    QLineEdit *m_address;
    QPushButton *m_connect;
    QPushButton *m_disconnect;
    QGroupBox *m_group;
    QLabel *m_slotLabel;
    QComboBox *m_slot;
    QLabel *m_module;
    QLabel *m_pathLabel;
    QLineEdit *m_path;
    QPushButton *m_browse;
    QPushButton *m_exit;
};

} // namespace ondrix::fw
