/*
 * Holds the picks for the next scope channel (class, address, track and line colour), taken from
 * mapping tables that it reads but never changes. The choose methods cascade: reload picks class
 * 0, chooseClass fills the address and track lists and picks address 0, and chooseAddress draws a
 * new random colour. refill takes a snapshot of the picks, reloads, and replays whatever the
 * rebuilt tables still offer. stepOn moves the picks forward after an Add. Each step emits
 * changed, so a single call may emit it more than once.
 */
#include "scope/channel_picker.h"

#include "monitor/mapping_tables.h"

#include <QRandomGenerator>

#include <algorithm>

#include <cmath>

namespace ondrix
{

// The default colour source is Qt's global generator, whose generateDouble gives a fraction in [0,
// 1).
ChannelPicker::ChannelPicker(const MappingTables &tables, QObject *parent)
    : QObject(parent), m_tables(tables), m_random([] { return QRandomGenerator::global()->generateDouble(); })
{
    // A window opened before the Upload would otherwise never offer a channel.
    connect(&tables, &MappingTables::rebuilt, this, &ChannelPicker::refill);
}

void ChannelPicker::reload()
{
    m_kinds.clear();
    m_classTexts.clear();
    // Only kinds whose mapping table has rows become classes, in kScopeKinds order, and
    // m_classTexts stays parallel to m_kinds.
    for (const ScopeKind kind : kScopeKinds) {
        if (m_tables.table(kindTable(kind)).isEmpty())
            continue;
        m_kinds.push_back(kind);
        m_classTexts << kindCaption(kind);
    }
    // The indexes are reset before any choice, so a picker with no classes reports no kind,
    // address or track.
    m_classIndex = -1;
    m_addressTexts.clear();
    m_trackTexts.clear();
    m_addressIndex = m_trackIndex = -1;
    if (!m_kinds.empty())
        chooseClass(0);
    else
        emit changed();
}

void ChannelPicker::refill()
{
    // The picks are copied first because reload resets the indexes and chooseAddress draws a new
    // colour.
    const std::optional<ScopeKind> picked = kind();
    const QString address = addressText();
    const int track = m_trackIndex;
    const uint32_t color = m_lineColor;
    reload();
    if (!picked)
        return;
    const auto at = std::find(m_kinds.begin(), m_kinds.end(), *picked);
    // If the class is gone, the picker stays on the first class chosen by reload; if only the
    // address is gone, it stays on that class's first address with a freshly drawn colour.
    if (at == m_kinds.end())
        return;
    chooseClass(int(at - m_kinds.begin()));
    const int addressIndex = int(m_addressTexts.indexOf(address));
    if (addressIndex < 0)
        return;
    chooseAddress(addressIndex);
    // chooseTrack ignores an out-of-range index, -1 included; the colour is restored last so that
    // it overrides the one chooseAddress just drew.
    chooseTrack(track);
    setLineColor(color);
}

void ChannelPicker::chooseClass(int index)
{
    if (index < 0 || index >= int(m_kinds.size()))
        return;
    m_classIndex = index;
    const ScopeKind kind = m_kinds[size_t(index)];
    m_addressTexts.clear();
    const TableData &table = m_tables.table(kindTable(kind));
    // One address text per row, read from AddressColumn in row order.
    for (int row = 0; row < table.rowCount(); ++row)
        m_addressTexts << table.cell(row, AddressColumn);
    // Digital kinds offer tracks "2" to "4"; all other kinds offer only "1". The track index goes
    // back to 0 on every class change.
    if (isDigital(kind))
        m_trackTexts = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    else
        m_trackTexts = {QStringLiteral("1")};
    m_trackIndex = 0;
    m_addressIndex = -1;
    if (!m_addressTexts.isEmpty())
        chooseAddress(0);
    else
        emit changed();
}

void ChannelPicker::chooseAddress(int index)
{
    if (index < 0 || index >= m_addressTexts.size())
        return;
    m_addressIndex = index;
    newRandomColor();
    emit changed();
}

void ChannelPicker::chooseTrack(int index)
{
    if (index < 0 || index >= m_trackTexts.size())
        return;
    m_trackIndex = index;
    emit changed();
}

void ChannelPicker::setLineColor(uint32_t rgb)
{
    // The top byte is dropped, so 0x12345678 is stored as 0x345678.
    m_lineColor = rgb & 0xFFFFFFu;
    emit changed();
}

void ChannelPicker::stepOn()
{
    if (m_addressIndex + 1 < m_addressTexts.size()) {
        // For example, a digital class at address index 1 with track index 2 ("4") moves to
        // address 2 with track (2+1)%3 = 0 ("2"). The track is computed before chooseAddress runs.
        const int track = m_trackTexts.isEmpty() ? -1 : (m_trackIndex + 1) % int(m_trackTexts.size());
        chooseAddress(m_addressIndex + 1);
        chooseTrack(track);
        return;
    }
    // At the last address of the last class nothing moves, so the picks stay on the channel just
    // added.
    if (m_classIndex + 1 < int(m_kinds.size()))
        chooseClass(m_classIndex + 1);
}

std::optional<ScopeKind> ChannelPicker::kind() const
{
    if (m_classIndex < 0 || m_classIndex >= int(m_kinds.size()))
        return std::nullopt;
    return m_kinds[size_t(m_classIndex)];
}

QString ChannelPicker::addressText() const
{
    return m_addressIndex >= 0 && m_addressIndex < m_addressTexts.size() ? m_addressTexts.at(m_addressIndex)
                                                                         : QString();
}

QString ChannelPicker::trackText() const
{
    return m_trackIndex >= 0 && m_trackIndex < m_trackTexts.size() ? m_trackTexts.at(m_trackIndex)
                                                                   : QString();
}

void ChannelPicker::newRandomColor()
{
    // A random 24-bit number, as the line colour of a new channel has always
    // been picked.
    const double fraction = std::clamp(m_random(), 0.0, 1.0);
    // The clamp keeps an out-of-range source within 0..16777215, the largest 24-bit value. For
    // example, a fraction of 0.5 gives 8388607.5, which lround turns into 8388608 (0x800000).
    m_lineColor = uint32_t(std::lround(fraction * 16777215.0)) & 0xFFFFFFu;
}

} // namespace ondrix
