#pragma once

namespace ondrix
{

// A console program has no GUI main loop to share, so it runs on Qt's own
// event dispatcher rather than the GLib one: each request of a sequence
// passes the event loop a few times, and with the GLib dispatcher an Upload
// from a local controller takes about 15 us more per request, a third more.
// Must be called before the application object is created; a QT_NO_GLIB
// already set in the environment is left as it is.
void selectConsoleEventDispatcher();

} // namespace ondrix
