#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>

namespace ondrix
{

// What the tool needs of a TCP client socket: remote host and port, connect
// (returns at once, connected later), state, close, send (one write, bytes in
// order), receive (everything arrived and not yet read), a free text `Tag`,
// and data-arrival and error signals delivered on the event loop.
class LinkSocket : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkSocket() override = default;

    virtual void setRemote(const QString &host, uint16_t port) = 0;
    virtual QString remoteHost() const = 0;
    virtual uint16_t remotePort() const = 0;
    virtual void connectToRemote() = 0;
    virtual bool isConnected() const = 0;
    virtual void close() = 0;
    // Sends nothing and returns false when not connected.
    virtual bool send(const QByteArray &bytes) = 0;
    virtual QByteArray receive() = 0;

    QString Tag() const { return m_tag; }
    void setTag(const QString &tag)
    {
        if (m_tag == tag)
            return;
        m_tag = tag;
        emit tagChanged(m_tag);
    }

signals:
    void connected();
    // The connection ended (closed by the peer or by close()).
    void disconnected();
    void dataArrived(qint64 available);
    void errorOccurred(const QString &description);
    void tagChanged(const QString &tag);

private:
    QString m_tag;
};

} // namespace ondrix
