#include "cli/trace_file.h"

namespace ondrix
{

bool TraceFile::open(const QString &path)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void TraceFile::record(const TraceRecord &r)
{
    if (m_file.isOpen()) {
        m_file.write(formatTraceLine(r).toUtf8());
        m_file.write("\n");
        m_file.flush();
    }
    if (r.direction == TraceDirection::Received)
        emit received(r.channel, r.bytes);
}

} // namespace ondrix
