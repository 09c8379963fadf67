#pragma once

#include "scope/scope_channel.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace ondrix
{

// A single output write asked for by "Channel Information"; the window
// sends it with the link's output writes.
struct ScopeOutputWrite {
    enum class Kind { None, DigitalOutput, AnalogOutput, Error };
    Kind kind = Kind::None;
    uint16_t address = 0;
    uint8_t digitalValue = 0; // 255 on, 0 off
    float analogValue = 0;
    int16_t rangeCode = 0;
    QString error; // for Error: shown in a box, nothing is sent
};

// "Channel Information": the channel last clicked in the scope grid, its
// live value and the buttons that write it.
class ChannelInfo : public QObject
{
    Q_OBJECT
public:
    // Button indexes of cmdSetDO.
    enum DoButton { OffButton = 0, OnButton = 1, InverseButton = 2 };

    explicit ChannelInfo(QObject *parent = nullptr);

    // Shows the channel; valueCell is its "Value" cell.
    void open(const ScopeSelectedChannel &channel, const QString &valueCell);
    void close();
    bool isOpen() const { return m_open; }

    const ScopeSelectedChannel &channel() const { return m_channel; }
    ScopeKind kind() const { return ScopeKind(m_channel.kind); }
    // "DO Address:34".
    QString labelText() const;
    bool valueButtonsVisible() const;
    bool valueButtonsEnabled() const;
    bool setButtonVisible() const;
    bool setButtonEnabled() const;

    QString valueText() const { return m_value; }
    // What the user typed into the value box.
    void editValue(const QString &text);
    // The sampler's copy of the channel's "Value" cell; an AO box keeps the
    // user's entry.
    void sampleValue(const QString &valueCell);

    // "On", "Off", "Inverse" and "Set". "Set" refuses a text that is not a
    // number and a value outside the span of the channel's range ("AO
    // Address:50 Range: +4.0 To +20.0 mA"); nothing is written then.
    ScopeOutputWrite pressValueButton(int button) const;
    ScopeOutputWrite pressSet() const;

signals:
    // The label, the buttons or the value box changed.
    void changed();
    void closed();

private:
    ScopeSelectedChannel m_channel;
    QString m_value;
    bool m_open = false;
};

} // namespace ondrix
