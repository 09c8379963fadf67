#pragma once

#include <QString>
#include <QTime>

namespace ondrix
{

// The time of day followed directly by the text (which mostly begins with a
// blank): "14:03:27 Successfully connect with Ondrix-40."
inline QString timeStamped(const QString &text)
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + text;
}

} // namespace ondrix
