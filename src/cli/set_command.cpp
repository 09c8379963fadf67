#include "cli/set_command.h"

#include "editor/field_assignment.h"
#include "link/controller_text.h"

namespace ondrix
{

CliSetCommand::CliSetCommand(Station &station, Prompter &prompter, ReportSink &sink)
    : m_station(station), m_pages({station, prompter, sink, m_events})
{
}

bool CliSetCommand::apply(const QStringList &assignments, QTextStream &err)
{
    QList<FieldAssignment> parsed;
    for (const QString &text : assignments) {
        const AssignmentParse p = parseFieldAssignment(text);
        if (!p.assignment) {
            err << "ondrix40-cli: " << escapeControlCharacters(p.error) << '\n';
            err.flush();
            return false;
        }
        parsed << *p.assignment;
    }
    const AssignmentResult result = applyFieldAssignments(m_pages, m_station, parsed);
    // The user's own text comes back in these: its control characters are
    // escaped as a controller's are, so that none reaches the terminal raw.
    for (const QString &note : result.notes)
        err << escapeControlCharacters(note) << '\n';
    if (!result.ok)
        err << "ondrix40-cli: " << escapeControlCharacters(result.error) << '\n';
    err.flush();
    return result.ok;
}

} // namespace ondrix
