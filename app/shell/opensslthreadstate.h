#pragma once

// OpenSSL keeps state for each thread it runs on, also when a library uses
// it (the SIP stack's XML parser, libzip naming its temporary file), and
// the thread frees that state as it ends. OpenSSL's cleanup at process exit
// frees every thread's state without taking its lock, so a thread whose end
// overlaps the exit frees the same state a second time: a heap corruption.
// Work that leaves such state on a thread that may end with the process
// releases it when done; the next use makes it afresh.
namespace OpenSslThreadState {

// Thread: the thread whose state goes.
void release();

}  // namespace OpenSslThreadState
