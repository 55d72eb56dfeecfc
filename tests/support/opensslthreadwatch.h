#pragma once

// What OpenSSL frees on one thread as that thread ends: the state OpenSSL
// keeps for a thread and frees with it. The watched thread's end (its
// thread-specific data destructors) waits until the test counts, so nothing
// freed there is missed.
namespace OpenSslThreadWatch {

// Before OpenSSL allocates anything (in initTestCase): OpenSSL's memory
// functions, and a thread key that comes before OpenSSL's own. False when
// OpenSSL has allocated already.
bool install();

// On the thread to watch, before its work ends.
void watchThisThread();

// On the test thread: waits until the watched thread's work has ended,
// then counts OpenSSL's frees on that thread until it is gone. -1 when the
// thread did not end within the wait.
int freesAtTheEnd();

}  // namespace OpenSslThreadWatch
