#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ondrix
{

class HartCommands;

// "HART command": the frames "Send Data" and "Receive Data". The window only
// lays out the controls, passes the clicks to HartCommands and shows its
// lists; the commands and their messages live there.
class HartCommandWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSlots = 8;
    static constexpr int kChannels = 8;
    static constexpr const char *kInitialText = "FF FF FF FF FF 02 80 00 00 82";

    explicit HartCommandWindow(HartCommands &commands, QWidget *parent = nullptr);

    // The controls, for the wiring and for tests.
    QComboBox *sendSlot() const { return m_sendSlot; }
    QComboBox *sendChannel() const { return m_sendChannel; }
    QLineEdit *text() const { return m_text; }
    QCheckBox *parity() const { return m_parity; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *clearButton() const { return m_clear; }
    QListWidget *sendLog() const { return m_sendLog; }
    QComboBox *receiveSlot() const { return m_receiveSlot; }
    QPushButton *updateButton() const { return m_update; }
    QListWidget *receiveList() const { return m_receive; }

private:
    QWidget *buildSendFrame();
    QWidget *buildReceiveFrame();
    void onSend();
    void onSendLinesAdded(const QStringList &lines);
    void onReceiveLines(const QStringList &lines, bool selectLast);

    HartCommands &m_commands;
    QComboBox *m_sendSlot = nullptr;
    QComboBox *m_sendChannel = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_parity = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_clear = nullptr;
    QListWidget *m_sendLog = nullptr;
    QComboBox *m_receiveSlot = nullptr;
    QPushButton *m_update = nullptr;
    QListWidget *m_receive = nullptr;
};

} // namespace ondrix
