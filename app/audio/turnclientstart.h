#pragma once

// mediastreamer2's TURN client over TCP (or TLS) connects to its server on
// its read thread while ICE already sends the first allocate request
// through it: the client's send thread takes the request at once, finds the
// connection not yet up and drops it, and ICE sends the request again only
// 200 ms later, which a call with TURN then waits for before its INVITE
// leaves. Here every request that reaches a TURN connection before it is up
// is held, in order, and handed to the connection the moment it is up;
// requests after that pass straight through, so no call waits for the
// resend. A connection that goes before it was ever up hands what it holds
// back to the library, which frees it. This sits at three members of the
// library's TURN socket (its connect, its sending queue and its destructor),
// which this program provides in front of the library's own.
//
// Callable from any thread.
namespace TurnClientStart {

// Requests held until their connection was up, since the program started.
int requestsHeld();

}  // namespace TurnClientStart
