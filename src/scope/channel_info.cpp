#include "scope/channel_info.h"

#include "model/range_codes.h"
#include "model/range_table.h"
#include "monitor/row_action.h"

namespace ondrix
{

ChannelInfo::ChannelInfo(QObject *parent) : QObject(parent) {}

void ChannelInfo::open(const ScopeSelectedChannel &channel, const QString &valueCell)
{
    m_channel = channel;
    m_value = valueCell;
    m_open = true;
    emit changed();
}

void ChannelInfo::close()
{
    if (!m_open)
        return;
    m_open = false;
    emit closed();
}

QString ChannelInfo::labelText() const
{
    return kindAbbreviation(kind()) + QStringLiteral(" Address:") + QString::number(m_channel.address);
}

bool ChannelInfo::valueButtonsVisible() const
{
    return isDigital(kind());
}

bool ChannelInfo::valueButtonsEnabled() const
{
    return kind() == ScopeKind::DO;
}

bool ChannelInfo::setButtonVisible() const
{
    return !isDigital(kind());
}

bool ChannelInfo::setButtonEnabled() const
{
    return kind() == ScopeKind::AO;
}

void ChannelInfo::editValue(const QString &text)
{
    m_value = text;
}

void ChannelInfo::sampleValue(const QString &valueCell)
{
    if (!m_open || kind() == ScopeKind::AO || valueCell == m_value)
        return;
    m_value = valueCell;
    emit changed();
}

ScopeOutputWrite ChannelInfo::pressValueButton(int button) const
{
    if (!valueButtonsEnabled())
        return {};
    ScopeOutputWrite write;
    write.kind = ScopeOutputWrite::Kind::DigitalOutput;
    write.address = m_channel.address;
    switch (button) {
    case OnButton:
        write.digitalValue = 255;
        break;
    case OffButton:
        write.digitalValue = 0;
        break;
    case InverseButton:
        // Only a box that reads exactly "OFF" switches on; anything else,
        // an empty box included, switches off.
        write.digitalValue = m_value == QLatin1String("OFF") ? 255 : 0;
        break;
    default:
        return {};
    }
    return write;
}

ScopeOutputWrite ChannelInfo::pressSet() const
{
    if (!setButtonEnabled())
        return {};
    ScopeOutputWrite write;
    QString error;
    const std::optional<float> value = analogOutputAnswer(m_value, &error);
    if (!value) {
        write.kind = ScopeOutputWrite::Kind::Error;
        write.error = error;
        return write;
    }
    // Outside the range's span the conversion would clamp the value and
    // write another one than typed: refused with the range, as the AO page
    // refuses its power-on and fault values. A range without limits takes
    // nothing.
    const RangeLimits limits = GetRealAndRangeAndManuVal(m_channel.rangeCode);
    if (limits.nominalLow >= limits.nominalHigh || *value < limits.nominalLow || *value > limits.nominalHigh) {
        write.kind = ScopeOutputWrite::Kind::Error;
        write.error = labelText() + QStringLiteral(" Range: ") + RangeText(m_channel.rangeCode);
        return write;
    }
    write.kind = ScopeOutputWrite::Kind::AnalogOutput;
    write.address = m_channel.address;
    write.analogValue = *value;
    write.rangeCode = m_channel.rangeCode;
    return write;
}

} // namespace ondrix
