/*
 * Frees OpenSSL's state for the calling thread and no other.
 */
#include "shell/opensslthreadstate.h"

#include <openssl/crypto.h>

void OpenSslThreadState::release() { OPENSSL_thread_stop(); }
