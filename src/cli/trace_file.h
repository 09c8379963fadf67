#pragma once

#include "link/traffic_recorder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

namespace ondrix
{

// Appends every frame sent and received on both channels to a file, one line
// per frame. Lines are collected in memory and written at most every
// kFlushIntervalMs, when kMaxPendingBytes are waiting, and at close(): a
// controller that floods the link costs one write per interval, not one per
// frame, and the memory held stays bounded.
class TraceFile : public QObject, public TrafficTrace
{
    Q_OBJECT
public:
    static constexpr int kFlushIntervalMs = 250;
    static constexpr qsizetype kMaxPendingBytes = 1024 * 1024;

    explicit TraceFile(QObject *parent = nullptr);
    ~TraceFile() override;
    // Empty path: nothing is written. false when the file cannot be opened
    // or is not a regular file (a FIFO, a device, a folder): it is checked
    // before it is opened and opened without waiting, so nothing blocks.
    bool open(const QString &path);
    QString errorString() const { return m_openError; }
    void record(const TraceRecord &record) override;
    // A recorded entry: a frame as record() writes it, or a failure's cause.
    void write(const TrafficEntry &entry);
    // Writes what is waiting now.
    void flush();
    // Writes what is waiting and closes the file.
    void close();
    // Why lines could not be written, in the system's words (a full disk);
    // empty when all were.
    QString writeError() const { return m_writeError; }

private:
    void append(const QString &line);
    bool isOpen() const { return m_fd >= 0; }

    int m_fd = -1;
    QString m_openError;
    QByteArray m_pending;
    QTimer m_flushTimer;
    QString m_writeError;
};

} // namespace ondrix
