#pragma once

#include "link/traffic_recorder.h"

#include <QAbstractTableModel>

namespace ondrix
{

// The recorder's entries as table rows (time, direction, channel, summary,
// hex), oldest first. The model follows the recorder only when sync() is
// called, so a flood of frames costs one update per sync, not one per frame:
// rows the recorder dropped leave the top, new ones join at the bottom.
class TrafficTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Bytes a hex cell shows; its tooltip shows all.
    static constexpr int kHexShownBytes = 32;

    enum Column { TimeColumn, DirectionColumn, ChannelColumn, SummaryColumn, HexColumn, ColumnCount };

    explicit TrafficTableModel(const TrafficRecorder &recorder, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Brings the rows up to the recorder; true when rows were added.
    bool sync();
    // The entry of a row; null when the recorder dropped it since the last sync.
    const TrafficEntry *entry(int row) const;

private:
    const TrafficRecorder &m_recorder;
    quint64 m_first = 0; // serial of row 0
    int m_count = 0;
};

} // namespace ondrix
