#pragma once

#include "link/traffic_capture.h"

#include <QObject>
#include <QPointer>

namespace ondrix
{

class CommandChannel;
class MainWindow;
class ModbusLink;
class Prompter;
class StepRunner;
class TrafficWindow;
class UnattendedRun;

// The traffic of the main program: the capture on the core's two channels, the
// "Traffic..." item at the end of the Online menu that opens the traffic
// window (made on first use, kept until the program ends), and the cause of
// the last failed request as the tooltip of the status line.
class TrafficWiring : public QObject
{
    Q_OBJECT
public:
    TrafficWiring(MainWindow &window, Prompter &prompter, ModbusLink &link, CommandChannel &command,
                  StepRunner &runner, QObject *parent = nullptr);
    ~TrafficWiring() override;

    void showWindow();
    TrafficWindow *window() const;
    TrafficCapture &capture() { return m_capture; }
    // Gives an unattended run the traffic window for --traffic.
    void serve(UnattendedRun &run);

private:
    MainWindow &m_main;
    Prompter &m_prompter;
    TrafficCapture m_capture;
    QPointer<TrafficWindow> m_window;
};

} // namespace ondrix
