/*
 * Runs one HART exchange for the command line as a chain of signal handlers. start() sends through
 * HartCommands, and onSendEnded() starts the first read once the send was delivered.
 * onUpdateFinished() then either rearms the single-shot reread timer while the reply is still
 * processing, or prints the reply and emits done() with an exit code. m_sent keeps a sendEnded
 * that does not belong to this run from starting reads. m_reads counts the reads toward kMaxReads
 * and is reported with an unfinished reply.
 */
#include "cli/hart_command.h"

#include "cli/cli_options.h"
#include "hart/hart_frame.h"
#include "hart/hart_reply_texts.h"
#include "transfer/controller_core.h"

namespace ondrix
{

namespace
{

// The ProcessStatus value for a module still working on the frame; a reply carrying it is read
// again.
constexpr int16_t kProcessing = 1;

} // namespace

HartCliRun::HartCliRun(ControllerCore &core, Station &station, Prompter &prompter,
                       const HartCliArguments &arguments, QTextStream &out, QTextStream &err, QObject *parent)
    : QObject(parent), m_core(core), m_arguments(arguments), m_out(out), m_err(err),
      m_commands(core.link, core.runner, core.poller, station, prompter)
{
    // Single-shot, and armed only from onUpdateFinished, so a new read starts only after the
    // previous one has finished.
    m_reread.setSingleShot(true);
    connect(&m_reread, &QTimer::timeout, this, &HartCliRun::read);
    connect(&m_commands, &HartCommands::sendLinesAdded, this, [this](const QStringList &lines) {
        for (const QString &line : lines)
            m_out << line << '\n';
        m_out.flush();
    });
    connect(&m_commands, &HartCommands::updateFinished, this, &HartCliRun::onUpdateFinished);
    connect(&m_commands, &HartCommands::sendEnded, this, &HartCliRun::onSendEnded);
}

void HartCliRun::start()
{
    if (!m_core.link.isConnected()) {
        emit done(kExitConnection);
        return;
    }
    if (!m_commands.send(m_arguments.slot, m_arguments.channel, m_arguments.text, m_arguments.parity)) {
        // A refusal with the link still up comes from the text (usage exit); otherwise the link
        // was lost during the send.
        emit done(m_core.link.isConnected() ? kExitUsage : kExitConnection);
        return;
    }
    m_sent = true;
}

void HartCliRun::onSendEnded(bool delivered)
{
    // Ignores sendEnded when this run has no send outstanding; clearing the flag at once makes a
    // repeated signal ignored too.
    if (!m_sent)
        return;
    m_sent = false;
    // A refused send delivered nothing: the reply block still holds the
    // reply of an earlier frame, which must not pass for this one's. The
    // prompter has printed the cause.
    if (!delivered) {
        emit done(m_core.link.isConnected() ? kExitTransfer : kExitConnection);
        return;
    }
    read();
}

void HartCliRun::read()
{
    ++m_reads;
    if (!m_commands.update(m_arguments.slot))
        emit done(m_core.link.isConnected() ? kExitTransfer : kExitConnection);
}

void HartCliRun::onUpdateFinished(bool listed)
{
    if (!listed) {
        if (!m_core.link.isConnected()) {
            emit done(kExitConnection);
            return;
        }
        // "No reply from slot 0 within 500 ms.", or the error answer named.
        m_err << "ondrix40-cli: " << m_commands.receiveLines().value(0) << '\n';
        m_err.flush();
        emit done(kExitTransfer);
        return;
    }
    // After the 30th read, a reply that is still processing is not retried: it is printed, and
    // hartReplyProblem decides the exit, with the read count added to the message.
    if (m_commands.lastReply()->ProcessStatus == kProcessing && m_reads < kMaxReads) {
        m_reread.start(kRereadIntervalMs);
        return;
    }
    for (const QString &line : m_commands.receiveLines())
        m_out << line << '\n';
    m_out.flush();
    if (const std::optional<QString> problem = hartReplyProblem(*m_commands.lastReply())) {
        m_err << "ondrix40-cli: HART reply of slot " << m_arguments.slot << ": " << *problem;
        if (m_commands.lastReply()->ProcessStatus == kProcessing)
            m_err << " after " << m_reads << " reads";
        m_err << '\n';
        m_err.flush();
        emit done(kExitTransfer);
        return;
    }
    emit done(kExitSuccess);
}

} // namespace ondrix
