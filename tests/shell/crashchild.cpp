// A program that installs the crash hook with the dump folder of its first
// argument and then crashes the way its second argument names. The hook's
// second installation, with another folder, must change nothing.

#include <QCoreApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "shell/crashhandler.h"

namespace {

volatile int g_zero = 0;
int *volatile g_null = nullptr;

// Recurses until the stack is gone (the depth never comes back to 0).
__attribute__((noinline)) int recurse(int depth) {
  if (depth < 0) return 0;
  volatile char frame[512];
  frame[0] = char(depth);
  return recurse(depth + 1) + frame[0];
}

void crash(const char *kind) {
  if (!strcmp(kind, "segv")) *g_null = 1;
  if (!strcmp(kind, "abort")) abort();
  if (!strcmp(kind, "fpe")) std::exit(10 / g_zero);
  if (!strcmp(kind, "ill")) __builtin_trap();
  if (!strcmp(kind, "bus")) raise(SIGBUS);
  if (!strcmp(kind, "overflow")) std::exit(recurse(0));
  if (!strcmp(kind, "thread")) std::thread([] { *g_null = 2; }).join();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc < 3) return 2;
  CrashHandler::getInstance().installCrashHandler(QString::fromLocal8Bit(argv[1]));
  CrashHandler::getInstance().installCrashHandler(QString::fromLocal8Bit(argv[1]) + "/second");
  crash(argv[2]);
  return 3;
}
