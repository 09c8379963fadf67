/*
 * Carries out the actions the monitoring view asks for: row double-clicks, the summary save and
 * CSV export. A double-click is first turned into a RowAction from the table's current cells and
 * the station. This class then shows any prompt or error through the Prompter and writes to the
 * station through the Modbus link. The save and export go to their prompt-driven helpers.
 */
#include "monitor/table_actions.h"

#include "link/modbus_link.h"
#include "link/output_writes.h"
#include "monitor/mapping_table_view.h"
#include "monitor/mapping_tables.h"
#include "monitor/row_action.h"
#include "monitor/summary_export.h"
#include "monitor/table_export.h"

#include <vector>

namespace ondrix
{

TableActions::TableActions(MappingTableView &view, MappingTables &tables, ModbusLink &link, Station &station,
                           Prompter &prompter, QObject *parent)
    : QObject(parent), m_tables(tables), m_link(link), m_station(station), m_prompter(prompter)
{
    // Each of the view's three signals maps to one public method here.
    connect(&view, &MappingTableView::rowDoubleClicked, this, &TableActions::rowDoubleClicked);
    connect(&view, &MappingTableView::saveSummaryClicked, this, &TableActions::saveSummary);
    connect(&view, &MappingTableView::exportCsvRequested, this, &TableActions::exportCsv);
}

void TableActions::rowDoubleClicked(MonitorTable table, int row)
{
    const RowAction action = rowDoubleClickAction(table, m_tables.table(table), row, m_station);
    QString error;
    switch (action.kind) {
    case RowAction::Kind::Nothing:
        return;
    case RowAction::Kind::Error:
        showError(action.error);
        return;
    case RowAction::Kind::SwitchDigitalOutput:
        // The address is narrowed to 16 bits for the link call; no prompt is shown, so the click
        // toggles the coil at once.
        ModbusSetDOValue(m_link, int16_t(action.address), action.digitalValue);
        return;
    case RowAction::Kind::AskAnalogOutput: {
        const std::optional<QString> answer = m_prompter.input(action.title, action.prompt, QString());
        if (!answer)
            return; // cancelled: the output keeps its value
        // The answer is known to be present here, so a failed parse always sets error.
        const std::optional<float> value = analogOutputAnswer(answer, &error);
        if (!value) {
            showError(error);
            return;
        }
        ModbusSetAOValue(m_link, m_prompter, int16_t(action.address), *value, action.rangeCode);
        return;
    }
    case RowAction::Kind::AskPulseOutput: {
        const std::optional<QString> answer = m_prompter.input(action.title, action.prompt, QString());
        if (!answer)
            return; // cancelled: the output keeps its value
        // An empty answer is not an error here: it writes 0 to the pulse output.
        const std::optional<int32_t> value = pulseOutputAnswer(answer, &error);
        if (!value) {
            showError(error);
            return;
        }
        sendRegisters(pulseOutputWrite(action.address, *value));
        return;
    }
    case RowAction::Kind::WriteRegisters:
        sendRegisters(action.write);
        return;
    }
}

bool TableActions::saveSummary()
{
    return saveSummaryWithPrompt(m_prompter, m_tables);
}

bool TableActions::exportCsv(MonitorTable table)
{
    return exportCsvWithPrompt(m_prompter, table, m_tables.table(table));
}

void TableActions::sendRegisters(const RegisterWrite &write)
{
    // Without a connection the write is dropped, with no message.
    if (!m_link.isConnected())
        return;
    // The register list is copied into the vector the request builder takes.
    m_link.send(writeRegistersRequest(write.address,
                                      std::vector<uint16_t>(write.registers.begin(), write.registers.end())),
                std::nullopt, kOutputWriteEchoMs);
}

void TableActions::showError(const QString &text)
{
    m_prompter.message(QStringLiteral("Error"), text, PromptIcon::Critical);
}

} // namespace ondrix
