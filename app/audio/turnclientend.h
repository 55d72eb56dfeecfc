#pragma once

// mediastreamer2's TURN client over TCP reads its connection on a thread of
// its own that looks at its stop flag only between polls of up to five
// seconds, and destroying the client waits for that thread. liblinphone
// destroys the clients on the SIP stack's thread when the call's ICE
// session goes, which a bridge answering without ICE makes happen at once:
// the stack then stood still for up to five seconds, and with it the ACK,
// the streams running and the secure media the program reports, while the
// bridge had long completed its handshake. Here, just before a TURN context
// of a TCP (or TLS) transport goes, the process's connections to its TURN
// server are shut for reading, so that those polls end at once; what the
// context sent last (the release of its allocation) still leaves. This sits
// at mediastreamer2's ms_turn_context_destroy, which this program provides
// in front of the library's own.
//
// Callable from any thread.
namespace TurnClientEnd {

// Connections to a TURN server shut for reading since the program started.
int connectionsShut();

}  // namespace TurnClientEnd
