#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QProgressBar;

namespace ondrix::fw
{

// A modal window that shows a text and fills its bar for a given time, then
// closes itself. The engineer cannot close it. It never runs an event loop of
// its own: open it with start() and go on when `finished` arrives.
class WaitDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kMaxDurationMs = 5000; // it closes itself by then in any case
    static constexpr int kTickMs = 10;

    WaitDialog(const QString &text, int durationMs, QWidget *parent = nullptr);

    void start();
    // Closes the window before its time, without `finished`.
    void dismiss();
    int durationMs() const { return m_durationMs; }
    QString text() const;
    int barValue() const;

signals:
    void finished();

public slots:
    void reject() override {} // Escape does not end a wait

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void tick();
    void closeByItself();

    int m_durationMs;
    QString m_text;
    QLabel *m_label;
    QProgressBar *m_bar;
    QTimer m_ticks;
    QTimer m_limit;
    QElapsedTimer m_clock;
    bool m_closing = false;
};

} // namespace ondrix::fw
