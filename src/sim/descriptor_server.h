#pragma once

#include <QTcpServer>

namespace ondrix
{

// A listening socket that hands over each accepted connection as its bare
// descriptor: the simulator serves connections straight from the system,
// without a buffered socket object in between.
class DescriptorServer : public QTcpServer
{
    Q_OBJECT
public:
    using QTcpServer::QTcpServer;

signals:
    // The receiver owns the descriptor and must close it.
    void accepted(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override { emit accepted(descriptor); }
};

} // namespace ondrix
