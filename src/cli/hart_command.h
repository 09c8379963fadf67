#pragma once

#include "cli/hart_arguments.h"
#include "hart/hart_commands.h"

#include <QObject>
#include <QTextStream>
#include <QTimer>

namespace ondrix
{

struct ControllerCore;

// ondrix40-cli hart: on a connected core, sends the frame as "Send" does and
// prints the send log lines, waits for the controller's echo of the send,
// then reads the reply as "Update" does and prints the lines the window
// would list. While the module still reports PROCESSING the reply is read
// again (every 100 ms, at most 30 reads), so a script gets the finished
// reply. done(): 0 only for a final reply to this send (FINISH, error code
// 0); 1 a text the window refuses; 2 no connection; 3 with the cause on
// stderr: the send refused or unanswered (nothing is read then), no reply
// within 500 ms, no final reply after the last read, or a reply with an
// error code.
class HartCliRun : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRereadIntervalMs = 100;
    static constexpr int kMaxReads = 30;

    HartCliRun(ControllerCore &core, Station &station, Prompter &prompter, const HartCliArguments &arguments,
               QTextStream &out, QTextStream &err, QObject *parent = nullptr);

    void start();

signals:
    void done(int exitCode);

private:
    void onSendEnded(bool delivered);
    void read();
    void onUpdateFinished(bool listed);

    ControllerCore &m_core;
    HartCliArguments m_arguments;
    QTextStream &m_out;
    QTextStream &m_err;
    HartCommands m_commands;
    QTimer m_reread;
    int m_reads = 0;
    bool m_sent = false;
};

} // namespace ondrix
