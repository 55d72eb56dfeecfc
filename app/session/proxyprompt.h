#pragma once

#include <QtGlobal>

// How a REST worker learns whether the proxy prompt it asked for asked the
// user. The proxy prompt handler (the controller's on_ProxyError, GUI
// thread) calls notePromptShown() after each proxy dialog it has shown. A
// worker reads promptsShown() before it emits sig_ProxyRequired and again
// after the blocking emission returns: a change means the user was asked
// since the 407 came, so the call is made again; no change ends the worker
// with the 407 answer. Thread-safe.
namespace ProxyPromptLedger {

void notePromptShown();
quint64 promptsShown();

}  // namespace ProxyPromptLedger
