/*
 * Keeps one process-wide atomic count of shown proxy prompts, which only grows, so comparing two
 * readings reveals a prompt in between.
 */
#include "shell/proxyprompt.h"

#include <atomic>

namespace {
std::atomic<quint64> g_promptsShown{0};
}

namespace ProxyPromptLedger {

void notePromptShown() { ++g_promptsShown; }
quint64 promptsShown() { return g_promptsShown.load(); }

}  // namespace ProxyPromptLedger
