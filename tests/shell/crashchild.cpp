// A program that installs the crash hook with the dump folder of its first
// argument and then crashes the way its second argument names. The hook's
// second installation, with another folder, must change nothing.

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "shell/crashhandler.h"

namespace {

volatile int g_zero = 0;
int *volatile g_null = nullptr;
// The classic SIGSTKSZ, which the handler's work outgrows.
const size_t kSmallSignalStack = 8192;

// Recurses until the stack is gone (the depth never comes back to 0).
__attribute__((noinline)) int recurse(int depth) {
  if (depth < 0) return 0;
  volatile char frame[512];
  frame[0] = char(depth);
  return recurse(depth + 1) + frame[0];
}

// A thread with a small signal stack of its own, as a library (a
// sanitizer, say) may give the threads it starts; an inaccessible page below
// it makes running over its end fault.
void crashOnSmallSignalStack() {
  std::thread([] {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    void *block = mmap(nullptr, page + kSmallSignalStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED || mprotect(block, page, PROT_NONE) != 0) std::exit(4);
    stack_t stack{};
    stack.ss_sp = static_cast<char *>(block) + page;
    stack.ss_size = kSmallSignalStack;
    if (sigaltstack(&stack, nullptr) != 0) std::exit(4);
    *g_null = 3;
  }).join();
}

// Crashes after the program's static objects were destroyed, as a crash
// while the process exits does.
void crashAtExit() { *g_null = 4; }

void crash(const char *kind) {
  if (!strcmp(kind, "segv")) *g_null = 1;
  if (!strcmp(kind, "abort")) abort();
  if (!strcmp(kind, "fpe")) std::exit(10 / g_zero);
  if (!strcmp(kind, "ill")) __builtin_trap();
  if (!strcmp(kind, "bus")) raise(SIGBUS);
  if (!strcmp(kind, "overflow")) std::exit(recurse(0));
  if (!strcmp(kind, "thread")) std::thread([] { *g_null = 2; }).join();
  if (!strcmp(kind, "smallstack")) crashOnSmallSignalStack();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  // Registered before the hook's holder exists, so it runs after the holder's end.
  if (!strcmp(argv[2], "exit")) std::atexit(crashAtExit);
  CrashHandler::getInstance().installCrashHandler(QString::fromLocal8Bit(argv[1]));
  CrashHandler::getInstance().installCrashHandler(QString::fromLocal8Bit(argv[1]) + "/second");
  crash(argv[2]);
  return strcmp(argv[2], "exit") ? 3 : 0;
}
