#include "cli/trace_file.h"

namespace ondrix
{

TraceFile::TraceFile(QObject *parent) : QObject(parent)
{
    m_flushTimer.setSingleShot(true);
    connect(&m_flushTimer, &QTimer::timeout, this, &TraceFile::flush);
}

TraceFile::~TraceFile()
{
    close();
}

bool TraceFile::open(const QString &path)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
}

void TraceFile::record(const TraceRecord &r)
{
    if (m_file.isOpen())
        append(formatTraceLine(r));
}

void TraceFile::write(const TrafficEntry &entry)
{
    if (m_file.isOpen())
        append(formatTrafficLine(entry));
}

void TraceFile::append(const QString &line)
{
    m_pending += line.toUtf8();
    m_pending += '\n';
    if (m_pending.size() >= kMaxPendingBytes)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start(kFlushIntervalMs);
}

void TraceFile::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty() || !m_file.isOpen())
        return;
    if (m_file.write(m_pending) != m_pending.size() && m_writeError.isEmpty())
        m_writeError = m_file.errorString();
    m_pending.clear();
}

void TraceFile::close()
{
    flush();
    m_file.close();
}

} // namespace ondrix
