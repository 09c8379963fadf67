/*
 * Runs a modal wait window that closes on a timer. The constructor builds the label and bar and
 * wires two timers. start() shows the text and starts both timers: the 10 ms tick fills the bar
 * from the elapsed clock, and the single-shot limit closes the window and emits finished.
 * dismiss() closes it early without finished. Both paths set m_closing before close(), because
 * closeEvent refuses any close without it.
 */
#include "fwupgrade/wait_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace ondrix::fw
{

// The duration is clamped to 0..0xFFFF ms, so -5 becomes 0 and 70000 becomes 65535.
WaitDialog::WaitDialog(const QString &text, int durationMs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_durationMs(std::clamp(durationMs, 0, 0xFFFF)), m_text(text), m_label(new QLabel(this)),
      m_bar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("WaitDialog"));
    setWindowTitle(QStringLiteral("Status & Progress"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    m_label->setObjectName(QStringLiteral("waitText"));
    m_label->setMinimumWidth(260);
    m_bar->setObjectName(QStringLiteral("waitBar"));
    m_bar->setTextVisible(false);
    // A zero duration still gets the range 1..1, so the bar is never given an empty range.
    m_bar->setRange(1, std::max(1, m_durationMs));
    m_bar->setValue(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);

    m_ticks.setInterval(kTickMs);
    connect(&m_ticks, &QTimer::timeout, this, &WaitDialog::tick);
    m_limit.setSingleShot(true);
    m_limit.setTimerType(Qt::PreciseTimer);
    connect(&m_limit, &QTimer::timeout, this, &WaitDialog::closeByItself);
}

void WaitDialog::start()
{
    m_label->setText(m_text);
    m_clock.start();
    m_ticks.start();
    // The limit never exceeds kMaxDurationMs: a 20000 ms wait closes after 5000 ms, and
    // closeByItself then jumps the bar to full.
    m_limit.start(std::min(m_durationMs, int(kMaxDurationMs)));
    show();
}

QString WaitDialog::text() const
{
    return m_label->text();
}

int WaitDialog::barValue() const
{
    return m_bar->value();
}

void WaitDialog::tick()
{
    m_bar->setValue(int(std::min<qint64>(m_clock.elapsed(), m_durationMs)));
}

void WaitDialog::closeByItself()
{
    // Once the window is closing, whether by itself or by dismiss(), finished is not emitted a
    // second time.
    if (m_closing)
        return;
    m_ticks.stop();
    m_bar->setValue(std::max(1, m_durationMs));
    m_closing = true;
    close();
    // With WA_DeleteOnClose the window is only scheduled for deletion, so emitting after close()
    // still reaches the listeners.
    emit finished();
}

void WaitDialog::dismiss()
{
    m_ticks.stop();
    m_limit.stop();
    m_closing = true;
    close();
}

void WaitDialog::closeEvent(QCloseEvent *event)
{
    // QDialog would turn the close into reject(), which a wait ignores, and
    // the window would stay open and modal for good.
    if (m_closing)
        event->accept();
    else
        event->ignore();
}

} // namespace ondrix::fw
