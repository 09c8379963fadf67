#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

namespace ondrix::fw
{

// SIGTERM and SIGINT as events of the event loop, for the batch mode: the
// handler only writes the signal's number into a pipe, whose reading end a
// socket notifier watches, so the upgrade can finish its block and report
// instead of the program vanishing. One at a time; the handlers it replaced
// come back when it is destroyed.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // false when the pipe or a handler could not be set up (the signals then
    // end the program as before).
    bool isActive() const { return m_notifier != nullptr; }

    // "SIGTERM", "SIGINT", else "signal N".
    static QString signalName(int signalNumber);

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace ondrix::fw
