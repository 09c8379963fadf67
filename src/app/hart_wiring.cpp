/*
 * Creates the HART command window on first request, parented to the main window, and drives it for
 * an unattended run. runUnattended() picks the first HART-capable slot and clicks Send. It then
 * waits kUnattendedReplyDelayMs, clicks Update and reports through done() whether a reply was
 * listed. The timeout handler is replaced on each run, so only the latest done() can be called.
 */
#include "app/hart_wiring.h"

#include "app/unattended_run.h"
#include "hart/hart_modules.h"
#include "hart_ui/hart_window.h"
#include "shell/main_window.h"
#include "transfer/controller_core.h"

#include <QComboBox>
#include <QPushButton>

#include <memory>

namespace ondrix
{

HartWiring::HartWiring(MainWindow &window, ControllerCore &core, Prompter &prompter, QObject *parent)
    : QObject(parent), m_main(window), m_station(core.station),
      m_commands(core.link, core.runner, core.poller, core.station, prompter)
{
    m_replyDelay.setSingleShot(true);
    window.setHartHandler([this] { showWindow(); });
}

HartWiring::~HartWiring()
{
    m_main.setHartHandler({});
    // m_window is a QPointer, so this deletes nothing when the window has already gone with the
    // main window.
    delete m_window;
}

HartCommandWindow *HartWiring::window() const
{
    return m_window;
}

void HartWiring::showWindow()
{
    if (!m_window)
        m_window = new HartCommandWindow(m_commands, &m_main);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HartWiring::serve(UnattendedRun &run)
{
    run.setHartStep([this](std::function<void(bool)> done) { runUnattended(std::move(done)); },
                    [this]() -> QWidget * { return m_window; });
}

void HartWiring::runUnattended(std::function<void(bool)> done)
{
    showWindow();
    const int slot = firstHartSlot(m_station.ConfigReal);
    // ConfigReal holds no HART-capable slot, so nothing is sent.
    if (slot < 0) {
        done(false);
        return;
    }
    m_window->sendSlot()->setCurrentIndex(slot);
    m_window->sendChannel()->setCurrentIndex(0);
    m_window->receiveSlot()->setCurrentIndex(slot);
    m_window->sendButton()->click();
    // Drops timeout handlers left by an earlier run so that an old done() is not called again.
    m_replyDelay.disconnect(this);
    connect(&m_replyDelay, &QTimer::timeout, this, [this, done] {
        // reported catches an updateFinished emitted during the click itself. finished lets the
        // handler remove its own connection, so done() runs only once.
        auto reported = std::make_shared<bool>(false);
        auto finished = std::make_shared<QMetaObject::Connection>();
        *finished = connect(&m_commands, &HartCommands::updateFinished, this,
                            [finished, reported, done](bool listed) {
                                disconnect(*finished);
                                *reported = true;
                                done(listed);
                            });
        m_window->updateButton()->click();
        // The update neither finished during the click nor is running, so no updateFinished will
        // come and the step fails here.
        if (!*reported && !m_commands.isUpdating()) {
            // The read did not start; a box said why.
            disconnect(*finished);
            done(false);
        }
    });
    m_replyDelay.start(kUnattendedReplyDelayMs);
}

} // namespace ondrix
