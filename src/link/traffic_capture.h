#pragma once

#include "link/failure_diagnosis.h"
#include "link/traffic_recorder.h"

#include <QObject>

namespace ondrix
{

class CommandChannel;
class ModbusLink;

// The traffic of one controller link as the programs keep it: a recorder on
// both channels and the diagnosis of failed requests, whose causes also
// become rows of the traffic. It takes the links' trace while it lives.
class TrafficCapture : public QObject
{
    Q_OBJECT
public:
    TrafficCapture(ModbusLink &link, CommandChannel &command, QObject *parent = nullptr);
    ~TrafficCapture() override;

    TrafficRecorder &recorder() { return m_recorder; }
    FailureDiagnosis &diagnosis() { return m_diagnosis; }

private:
    ModbusLink &m_link;
    CommandChannel &m_command;
    TrafficRecorder m_recorder;
    FailureDiagnosis m_diagnosis;
};

} // namespace ondrix
