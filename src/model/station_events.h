#pragma once

#include <QObject>

namespace ondrix
{

// Tells whoever cares what happened to the one Station of a run, so that no
// follow-up is wired by hand. Emitted by Upload and file load (replaced), the
// slot click (selected) and a page's "Set" (stored).
class StationEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // ConfigReal and ConfigSetting were replaced as a whole.
    void stationReplaced();
    // The slot click made `slot` the CurrentSlot.
    void slotSelected(int slot);
    // A page stored into ConfigSetting of `slot` (and perhaps its partner).
    void slotStored(int slot);
};

} // namespace ondrix
