#pragma once

#include "scope/scope_channel.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

namespace ondrix
{

class MappingTables;

// The selectors above the channel grid: class ("Select I/O"), address, line
// colour and track of the next channel, and how they step on after "Add".
// The window's combos mirror it.
class ChannelPicker : public QObject
{
    Q_OBJECT
public:
    explicit ChannelPicker(const MappingTables &tables, QObject *parent = nullptr);

    // A fraction in [0, 1) for the random line colour; the clock-seeded
    // generator unless a test gives its own.
    void setRandomSource(std::function<double()> source) { m_random = std::move(source); }

    // Fills the classes whose mapping table has rows and selects the first.
    void reload();
    // The tables were rebuilt (a connect, an Upload, a load, a Download):
    // fills the classes again and keeps the class, address, track and colour
    // picked when the tables still offer them.
    void refill();
    void chooseClass(int index);
    void chooseAddress(int index);
    void chooseTrack(int index);
    void setLineColor(uint32_t rgb);
    // After an "Add": the next address with the next track (wrapping), or
    // the first address of the next class.
    void stepOn();

    const QStringList &classTexts() const { return m_classTexts; }
    int classIndex() const { return m_classIndex; }
    const QStringList &addressTexts() const { return m_addressTexts; }
    int addressIndex() const { return m_addressIndex; }
    const QStringList &trackTexts() const { return m_trackTexts; }
    int trackIndex() const { return m_trackIndex; }
    uint32_t lineColor() const { return m_lineColor; }

    std::optional<ScopeKind> kind() const;
    QString addressText() const;
    QString trackText() const;

signals:
    void changed();

private:
    void newRandomColor();

    const MappingTables &m_tables;
    std::function<double()> m_random;
    std::vector<ScopeKind> m_kinds;
    QStringList m_classTexts;
    QStringList m_addressTexts;
    QStringList m_trackTexts;
    int m_classIndex = -1;
    int m_addressIndex = -1;
    int m_trackIndex = -1;
    uint32_t m_lineColor = 0;
};

} // namespace ondrix
