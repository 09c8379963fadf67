#pragma once

#include <QEventLoop>
#include <QTimer>

namespace bench
{

// Runs `loop` until something exits it, or ends it with 1 once `limitMs` has
// passed. The limit is a timer of its own, gone with the wait: a single-shot
// timer would stay registered for its whole limit, and every timer a
// sequence starts is sorted past all of them.
inline int runBounded(QEventLoop &loop, int limitMs)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    limit.start(limitMs);
    return loop.exec();
}

} // namespace bench
