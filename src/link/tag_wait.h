#pragma once

#include "link/link_socket.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>

namespace ondrix
{

// One wait on the event loop: until a socket's Tag satisfies `reached` or
// the limit passes, then `then(reached)` runs once. No nested loop. A socket
// that closes ends the wait at once with `then(false)`.
class TagWait : public QObject
{
    Q_OBJECT
public:
    explicit TagWait(QObject *parent = nullptr);

    void start(LinkSocket &socket, std::function<bool(const QString &)> reached, int limitMs,
               std::function<void(bool reached)> then);
    // Ends the wait without running `then`.
    void cancel();
    bool isWaiting() const { return m_waiting; }

private:
    void finish(bool reached);

    QTimer m_timer;
    bool m_waiting = false;
    QMetaObject::Connection m_tag;
    QMetaObject::Connection m_closed;
    std::function<bool(const QString &)> m_reached;
    std::function<void(bool)> m_then;
};

} // namespace ondrix
