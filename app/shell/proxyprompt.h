#pragma once

#include <QtGlobal>

// How an engine worker (REST or chat) learns whether the proxy prompt it
// asked for asked the user. The proxy prompt handler (the controller's on_ProxyError, GUI
// thread) calls notePromptShown() after each proxy dialog it has shown. A
// worker reads promptsShown() before each engine call and, when the call is
// answered 407, again after its blocking sig_ProxyRequired emission returns:
// a change means the user was asked since the call went out (by this
// worker's prompt or by another one answered while the call was under way),
// so the call is made again; no change ends the worker with the 407 answer.
// Thread-safe.
namespace ProxyPromptLedger {

void notePromptShown();
quint64 promptsShown();

}  // namespace ProxyPromptLedger
