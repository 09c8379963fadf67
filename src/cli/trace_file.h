#pragma once

#include "link/traffic_trace.h"

#include <QFile>
#include <QObject>

namespace ondrix
{

// Appends every frame sent and received on both channels to a file, one line
// per frame, and passes on every frame that arrived.
class TraceFile : public QObject, public TrafficTrace
{
    Q_OBJECT
public:
    explicit TraceFile(QObject *parent = nullptr) : QObject(parent) {}
    // Empty path: nothing is written. false when the file cannot be opened.
    bool open(const QString &path);
    QString errorString() const { return m_file.errorString(); }
    void record(const TraceRecord &record) override;

signals:
    void received(ondrix::TraceChannel channel, const QByteArray &frame);

private:
    QFile m_file;
};

} // namespace ondrix
