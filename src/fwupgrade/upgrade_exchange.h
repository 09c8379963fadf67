#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>

class QTcpSocket;

namespace ondrix::fw
{

enum class ExchangeOutcome {
    Answer,  // a whole frame arrived (its content is for the caller to judge)
    Timeout, // nothing whole arrived within the request's time-out
    Closed,  // the connection was lost before an answer came
};

struct ExchangeResult {
    ExchangeOutcome outcome = ExchangeOutcome::Timeout;
    QByteArray answer;
};

using ExchangeCallback = std::function<void(const ExchangeResult &)>;

// The upgrade tool's one connection to the controller. Requests go out one at
// a time: a request made while another waits for its answer is queued. An
// answer is joined by its MBAP length before it is handed over, whatever
// pieces TCP delivers it in. While connected, a keep-alive read goes out every
// 10 s, but only when no request is outstanding or queued.
class UpgradeExchange : public QObject
{
    Q_OBJECT
public:
    static constexpr int kKeepAliveIntervalMs = 10000;
    static constexpr int kKeepAliveTimeoutMs = 100;
    static constexpr int kConnectTimeoutMs = 5000;

    explicit UpgradeExchange(QObject *parent = nullptr);
    ~UpgradeExchange() override;

    // Calls `done` once with the outcome; the keep-alive starts on success.
    void connectToController(const QString &host, quint16 port, std::function<void(bool)> done);
    // Stops the keep-alive, drops every waiting request without calling it
    // back, shuts the connection down and closes the socket.
    void disconnectFromController();
    bool isConnected() const;
    bool isBusy() const { return m_current.has_value() || !m_queue.empty(); }

    // `done` is called exactly once, never from inside this call, unless the
    // connection is closed by disconnectFromController() first.
    void exchange(const QByteArray &request, int timeoutMs, const QString &name, ExchangeCallback done);

    void setKeepAliveInterval(int ms) { m_keepAlive.setInterval(ms); }

signals:
    void requestSent(const QByteArray &request, const QString &name);
    void connectionLost();

private:
    struct Pending {
        QByteArray request;
        int timeoutMs = 0;
        QString name;
        ExchangeCallback done;
    };

    void sendNext();
    void complete(ExchangeOutcome outcome, const QByteArray &answer = {});
    void onReadyRead();
    void onKeepAliveDue();
    void onSocketGone();
    void dropSocket();

    QTcpSocket *m_socket = nullptr;
    QTimer m_keepAlive;
    QTimer m_timeout;
    std::optional<Pending> m_current;
    std::deque<Pending> m_queue;
    QByteArray m_buffer;
};

} // namespace ondrix::fw
