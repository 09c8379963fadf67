#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ondrix
{

class ChannelInfo;
struct ScopeOutputWrite;

// frmScopeChannelInfo: the live value of the channel last clicked in the
// scope grid, and for outputs the buttons that write it. Not modal: the
// scope goes on sampling while it is open.
class ChannelInfoDialog : public QDialog
{
    Q_OBJECT
public:
    ChannelInfoDialog(ChannelInfo &info, std::function<void(const ScopeOutputWrite &)> send,
                      QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();

    ChannelInfo &m_info;
    std::function<void(const ScopeOutputWrite &)> m_send;
    QLabel *m_label = nullptr;
    QLineEdit *m_value = nullptr;
    std::array<QPushButton *, 3> m_doButtons{};
    QPushButton *m_set = nullptr;
};

} // namespace ondrix
