#pragma once

#include "editor/page_catalog.h"

#include <QStringList>
#include <QTextStream>

namespace ondrix
{

// `ondrix40-cli set`: the assignments applied to the uploaded station through
// the pages, exactly as a user would type them and press "Set". What is to
// be sent is then in ConfigSetting, marked for Download.
class CliSetCommand
{
public:
    CliSetCommand(Station &station, Prompter &prompter, ReportSink &sink);

    // false when a value was refused (the reason is printed): nothing must be
    // downloaded then.
    bool apply(const QStringList &assignments, QTextStream &err);

private:
    Station &m_station;
    StationEvents m_events;
    PageModels m_pages;
};

} // namespace ondrix
