#pragma once

namespace ondrix
{

// A console program (the command-line tool, the simulator) has no GUI main
// loop to share, so it runs on Qt's own event dispatcher rather than the
// GLib one: every request passes the event loop, and the GLib dispatcher
// costs more per pass (an Upload from a local controller took about 15 us
// more per request; the simulator spends a quarter more of its own time per
// answer).
// Must be called before the application object is created; a QT_NO_GLIB
// already set in the environment is left as it is.
void selectConsoleEventDispatcher();

} // namespace ondrix
