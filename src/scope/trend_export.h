#pragma once

#include "scope/scope_channel.h"

#include <QList>
#include <QString>

#include <optional>

namespace ondrix
{

class TrendChart;

inline constexpr const char *kTrendCsvFileName = "Trend.csv";
inline constexpr const char *kTrendCsvFilter = "CSV files (*.csv);;All files (*.*)";

// The samples in the chart's buffers as comma-separated text: a header row
// "Time" and one column per channel named like "AI 008 [008]", then one row
// per sampling moment, oldest first, with its time stamp in ISO 8601 with
// milliseconds and the workstation's UTC offset. A channel without a sample
// at that moment (its row was missing) leaves its cell empty. Lines end in
// CRLF.
QString trendCsvText(const TrendChart &chart, const QList<ScopeChannel> &channels);

// Writes the text through a temporary file; the reason when that failed.
std::optional<QString> writeTrendCsv(const QString &path, const TrendChart &chart,
                                     const QList<ScopeChannel> &channels);

} // namespace ondrix
