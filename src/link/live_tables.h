#pragma once

#include "model/station.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ondrix
{

// The tables the polling cycle reads into: the six live reads in the order
// the cycle visits them, then the two status summaries.
enum class LiveTable { DI, DO, AI, AO, PI, PO, IomSummary, McuSummary };
inline constexpr int kLiveReadCount = 6;

// How one read of the polling cycle ended: answered and stored, refused
// (an error answer), unanswered (nothing usable within its limit), or not
// sent because another request still occupied the link.
enum class PollReadOutcome { Answered, Refused, Unanswered, Skipped };

// What the link writes into: the tables of the monitoring views. The
// connection rebuilds them (empty of values) when it connects and
// disconnects; each polling tick refreshes the value cells of one table from
// the live values the dispatcher stored, and the status tick both summaries.
// The monitoring tables implement it, so that the link includes none of them.
class LiveTables
{
public:
    virtual ~LiveTables() = default;

    // Every table from ConfigReal of the node (only node 0 has rows).
    virtual void BuildMappingTables(const Station &station, int16_t node) = 0;

    virtual bool hasRows(LiveTable table) const = 0;

    // Each returns the description of the first failure (a row that is
    // missing, a comment without a range code), or nothing.
    // refreshLiveTable takes one of the six live reads.
    virtual std::optional<QString> refreshLiveTable(LiveTable table, const Station &station) = 0;
    virtual std::optional<QString> refreshIomSummary(const Station &station) = 0;
    virtual void refreshMcuSummary(const Station &station) = 0;

    // A read of the cycle for a table ended: the tables mark the values a
    // failed read leaves behind as stale, and an answered one as fresh.
    virtual void readEnded(LiveTable table, PollReadOutcome outcome) = 0;
};

} // namespace ondrix
