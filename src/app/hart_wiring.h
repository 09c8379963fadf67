#pragma once

#include "hart/hart_commands.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace ondrix
{

class HartCommandWindow;
class MainWindow;
class UnattendedRun;
struct ControllerCore;

// The HART command window of the main program: made on the first "HART"
// from the menu, kept (with its lists) until the program ends, shown again by
// every later "HART". The window stays open across a Disconnect; its buttons
// then say that no controller is connected.
class HartWiring : public QObject
{
    Q_OBJECT
public:
    // Time the module is given to talk to its instrument between the
    // unattended run's Send and its Update.
    static constexpr int kUnattendedReplyDelayMs = 500;

    // `prompter` is the core's, which Exit silences.
    HartWiring(MainWindow &window, ControllerCore &core, Prompter &prompter, QObject *parent = nullptr);
    ~HartWiring() override;

    void showWindow();
    HartCommandWindow *window() const;
    HartCommands &commands() { return m_commands; }

    // The unattended run's HART step: the initial text to channel 0 of the
    // first HART-capable slot, then Update of that slot; done(true) when a
    // reply was listed.
    void runUnattended(std::function<void(bool ok)> done);
    // Gives an unattended run this step and the HART window for its picture.
    void serve(UnattendedRun &run);

private:
    MainWindow &m_main;
    Station &m_station;
    HartCommands m_commands;
    QPointer<HartCommandWindow> m_window;
    QTimer m_replyDelay;
};

} // namespace ondrix
