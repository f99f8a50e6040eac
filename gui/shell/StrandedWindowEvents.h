#pragma once

// Window events that reached the process but that no one will hand out (message thread).
//
// On Linux a plug-in's windows are served when the host sees the X connection's socket become
// readable. Any round trip to the X server (a query of the pointer or the modifier keys, the
// OpenGL swap) reads whatever arrived meanwhile into the X library's own queue, and the socket
// then stays quiet: a click queued that way waits for the next event, which may never come. The
// editor's tick hands such events out. Elsewhere the system's message queue holds every event,
// and this does nothing.
namespace StrandedWindowEvents
{
void dispatch();
}
