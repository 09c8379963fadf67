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
// prints the send log lines, then reads the reply as "Update" does and
// prints the lines the window would list. While the module still reports
// PROCESSING the reply is read again (every 100 ms, at most 30 reads), so a
// script gets the finished reply. done(): 0 reply listed, 1 a text the window
// refuses, 2 no connection, 3 no reply within 500 ms.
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
    void read();
    void onUpdateFinished(bool listed);

    ControllerCore &m_core;
    HartCliArguments m_arguments;
    QTextStream &m_out;
    QTextStream &m_err;
    HartCommands m_commands;
    QTimer m_reread;
    int m_reads = 0;
};

} // namespace ondrix
