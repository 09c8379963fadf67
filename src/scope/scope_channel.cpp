/*
 * Maps each ScopeKind to its two-letter abbreviation, its selector caption and its monitor table,
 * maps an abbreviation back to its kind, and builds series names. kindFromAbbreviation inverts
 * kindAbbreviation by trying every entry of kScopeKinds, so the two stay consistent only while
 * both cover the same kinds.
 */
#include "scope/scope_channel.h"

#include "monitor/channel_address.h"

namespace ondrix
{

QString kindAbbreviation(ScopeKind kind)
{
    switch (kind) {
    case ScopeKind::DI:
        return QStringLiteral("DI");
    case ScopeKind::DO:
        return QStringLiteral("DO");
    case ScopeKind::AI:
        return QStringLiteral("AI");
    case ScopeKind::AO:
        return QStringLiteral("AO");
    }
    // Reached only for a value outside the four enumerators, such as an out-of-range cast; it
    // yields an empty string.
    return QString();
}

std::optional<ScopeKind> kindFromAbbreviation(const QString &text)
{
    // The comparison is case-sensitive, so "di" gives nullopt.
    for (const ScopeKind kind : kScopeKinds)
        if (kindAbbreviation(kind) == text)
            return kind;
    return std::nullopt;
}

QString kindCaption(ScopeKind kind)
{
    switch (kind) {
    case ScopeKind::DI:
        return QStringLiteral("Digital Input");
    case ScopeKind::DO:
        return QStringLiteral("Digital Output");
    case ScopeKind::AI:
        return QStringLiteral("Analog Input");
    case ScopeKind::AO:
        return QStringLiteral("Analog Output");
    }
    return QString();
}

MonitorTable kindTable(ScopeKind kind)
{
    switch (kind) {
    case ScopeKind::DI:
        return MonitorTable::DIMapping;
    case ScopeKind::DO:
        return MonitorTable::DOMapping;
    case ScopeKind::AI:
        return MonitorTable::AIMapping;
    case ScopeKind::AO:
        return MonitorTable::AOMapping;
    }
    // An out-of-range kind falls back to the DI table rather than failing.
    return MonitorTable::DIMapping;
}

bool isDigital(ScopeKind kind)
{
    return kind == ScopeKind::DI || kind == ScopeKind::DO;
}

QString seriesName(const QString &ioClass, int address)
{
    // Joins the class and the address text with one space, e.g. "AI" and 8 give "AI " followed by
    // addressText(8).
    return ioClass + QLatin1Char(' ') + addressText(address);
}

} // namespace ondrix
