/*
 * Sets QT_NO_GLIB to 1 unless the environment already has that variable.
 */
#include "model/console_event_dispatcher.h"

#include <QByteArray>
#include <QtGlobal>

namespace ondrix
{

void selectConsoleEventDispatcher()
{
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", QByteArray("1"));
}

} // namespace ondrix
