/*
 * Attaches one recorder to both channels of a controller link as their trace, and feeds each cause
 * the diagnosis finds into that recorder as a row; the destructor detaches it again.
 */
#include "link/traffic_capture.h"

#include "link/command_channel.h"
#include "link/modbus_link.h"

namespace ondrix
{

TrafficCapture::TrafficCapture(ModbusLink &link, CommandChannel &command, QObject *parent)
    : QObject(parent), m_link(link), m_command(command), m_diagnosis(link, m_recorder)
{
    m_link.setTrace(&m_recorder);
    m_command.setTrace(&m_recorder);
    connect(&m_diagnosis, &FailureDiagnosis::causeFound, this,
            [this](const FailureCause &cause) { m_recorder.addCause(cause.text); });
}

TrafficCapture::~TrafficCapture()
{
    // Only a trace that still points at this recorder is detached; a trace set on the channel
    // since then stays.
    if (m_link.trace() == &m_recorder)
        m_link.setTrace(nullptr);
    if (m_command.trace() == &m_recorder)
        m_command.setTrace(nullptr);
}

} // namespace ondrix
