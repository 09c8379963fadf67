/*
 * Builds CSV text from the chart's rings and writes it to disk. The header names the first
 * min(channels, 50) channels. The rows are the union of all sample times of those series, sorted
 * and deduplicated. For each moment, a series fills its cell only when its next unread sample has
 * exactly that time. Because each ring rises in time and the moments are sorted, each series'
 * cursor moves at most once per row, in a single pass.
 */
#include "scope/trend_export.h"

#include "scope/scope_range.h"
#include "scope/trend_chart.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace ondrix
{

namespace
{

const QString kLineEnd = QStringLiteral("\r\n");

QString timeStamp(qint64 ms)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms);
    // Converting to an explicit UTC offset makes the ISO text end in an offset such as "+02:00"
    // instead of carrying no zone.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

} // namespace

QString trendCsvText(const TrendChart &chart, const QList<ScopeChannel> &channels)
{
    const int count = std::min(int(channels.size()), TrendChart::kSeriesCount);
    QString text = QStringLiteral("Time");
    for (int k = 0; k < count; ++k)
        text += QLatin1Char(',') + seriesName(channels.at(k).ioClass, channels.at(k).address);
    text += kLineEnd;

    std::vector<qint64> moments;
    for (int k = 0; k < count; ++k) {
        const TrendBuffer &buffer = chart.series(k).buffer;
        for (int i = 0; i < buffer.size(); ++i)
            moments.push_back(buffer.at(i).ms);
    }
    std::sort(moments.begin(), moments.end());
    // Duplicates are removed so that series sampled at the same millisecond share one row.
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());

    // Every buffer is in time order: one cursor per series walks along.
    std::vector<int> next(size_t(count), 0);
    for (const qint64 ms : moments) {
        text += timeStamp(ms);
        for (int k = 0; k < count; ++k) {
            const TrendBuffer &buffer = chart.series(k).buffer;
            int &i = next[size_t(k)];
            text += QLatin1Char(',');
            // E.g. series A has samples at 1000 and 2000 and series B only at 2000: row 1000 gets
            // A's value and an empty B cell, and row 2000 gets both values.
            if (i < buffer.size() && buffer.at(i).ms == ms)
                text += rangeNumberText(buffer.at(i++).value);
        }
        text += kLineEnd;
    }
    return text;
}

std::optional<QString> writeTrendCsv(const QString &path, const TrendChart &chart,
                                     const QList<ScopeChannel> &channels)
{
    const QByteArray bytes = trendCsvText(chart, channels).toUtf8();
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failure leaves
    // any existing file unchanged.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot create %1: %2").arg(path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        // The reason is taken before cancelWriting, and the temporary file is then discarded.
        file.cancelWriting();
        return QStringLiteral("Cannot write %1: %2").arg(path, reason);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace ondrix
