#include "shell/crashhandler.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include "shell/apppaths.h"
#include "shell/writelog.h"

extern char **environ;

namespace {

const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
const size_t kCrashSignalCount = sizeof kCrashSignals / sizeof *kCrashSignals;
const char kSupportProgram[] = "PlixConferenceSupport";
const size_t kAlternateStackSize = 256 * 1024;
// The handler's work (the dump and the support program's start) runs on a
// stack of its own: the crashed thread may be on a small signal stack that a
// library gave it (a sanitizer gives each thread 54 KB, and under
// AddressSanitizer the work takes some 66 KB).
const size_t kHandlerStackSize = 512 * 1024;
const int kMaxFrames = 128;

// Everything the handler needs, prepared at installation.
char g_dumpFolder[4096];
char g_supportPath[4096];
char *g_supportArgv[2] = {g_supportPath, nullptr};
std::atomic<bool> g_crashing{false};
char *g_handlerStack = nullptr;
// The signal actions the hook replaced, put back when it is removed.
struct sigaction g_previousActions[kCrashSignalCount];

// The crash being handled, for the work on the handler's stack. The frames
// are taken on the crashed thread's stack, the only one they can be walked
// from.
struct Crash {
  int signal;
  const siginfo_t *info;
  const void *context;
  void *frames[kMaxFrames];
  int frameCount;
} g_crash;
ucontext_t g_crashedThread;
ucontext_t g_handlerWork;

const char *signalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "?";
  }
}

// Text built in a fixed buffer without allocating; what does not fit is cut.
class Line {
 public:
  Line &text(const char *text) {
    while (*text && m_length < sizeof m_buffer - 1) m_buffer[m_length++] = *text++;
    return *this;
  }
  Line &decimal(long long value) {
    char digits[24];
    int count = 0;
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
    do {
      digits[count++] = char('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
    if (value < 0) text("-");
    while (count) append(digits[--count]);
    return *this;
  }
  Line &hex(uint64_t value) {
    text("0x");
    for (int shift = 60; shift >= 0; shift -= 4) append("0123456789abcdef"[(value >> shift) & 0xf]);
    return *this;
  }
  // Writes the line with its line feed and empties it.
  void writeTo(int fd) {
    append('\n');
    size_t done = 0;
    while (done < m_length) {
      const ssize_t written = ::write(fd, m_buffer + done, m_length - done);
      if (written <= 0) break;
      done += size_t(written);
    }
    m_length = 0;
  }
  const char *terminated() {
    m_buffer[m_length] = '\0';
    return m_buffer;
  }

 private:
  void append(char c) {
    if (m_length < sizeof m_buffer - 1) m_buffer[m_length++] = c;
  }
  char m_buffer[4352];
  size_t m_length = 0;
};

void writeRegister(int fd, const char *name, uint64_t value) { Line().text(name).text(": ").hex(value).writeTo(fd); }

void writeRegisters(int fd, const void *context) {
  Line().text("registers:").writeTo(fd);
  if (!context) return;
  const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
  static const struct {
    const char *name;
    int index;
  } kRegisters[] = {{"rax", REG_RAX}, {"rbx", REG_RBX}, {"rcx", REG_RCX}, {"rdx", REG_RDX}, {"rsi", REG_RSI},
                    {"rdi", REG_RDI}, {"rbp", REG_RBP}, {"rsp", REG_RSP}, {"r8", REG_R8},   {"r9", REG_R9},
                    {"r10", REG_R10}, {"r11", REG_R11}, {"r12", REG_R12}, {"r13", REG_R13}, {"r14", REG_R14},
                    {"r15", REG_R15}, {"rip", REG_RIP}, {"eflags", REG_EFL}};
  for (const auto &reg : kRegisters) writeRegister(fd, reg.name, uint64_t(uc->uc_mcontext.gregs[reg.index]));
#elif defined(__aarch64__)
  for (int i = 0; i < 31; ++i) {
    Line name;
    writeRegister(fd, name.text("x").decimal(i).terminated(), uc->uc_mcontext.regs[i]);
  }
  writeRegister(fd, "sp", uc->uc_mcontext.sp);
  writeRegister(fd, "pc", uc->uc_mcontext.pc);
  writeRegister(fd, "pstate", uc->uc_mcontext.pstate);
#endif
}

void copyMemoryMap(int fd) {
  Line().text("memory map:").writeTo(fd);
  const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps < 0) return;
  char buffer[4096];
  ssize_t count;
  while ((count = ::read(maps, buffer, sizeof buffer)) > 0) {
    if (::write(fd, buffer, size_t(count)) != count) break;
  }
  ::close(maps);
}

// A new dump file, never one that exists; -1 when none can be made.
int createDumpFile(long long seconds) {
  for (int n = 0; n < 1000; ++n) {
    Line path;
    path.text(g_dumpFolder).text("/PlixConference_").decimal(seconds).text("_").decimal(getpid()).text("_").decimal(n).text(
        ".dmp");
    const int fd = ::open(path.terminated(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void writeDump(int signal, const siginfo_t *info, const void *context, void *const *frames, int frameCount) {
  const long long seconds = ::time(nullptr);
  const int fd = createDumpFile(seconds);
  if (fd < 0) return;
  Line().text("PlixConference crash dump 1").writeTo(fd);
  Line().text("signal: ").decimal(signal).text(" ").text(signalName(signal)).writeTo(fd);
  Line().text("code: ").decimal(info ? info->si_code : 0).writeTo(fd);
  Line().text("address: ").hex(info ? uint64_t(reinterpret_cast<uintptr_t>(info->si_addr)) : 0).writeTo(fd);
  Line().text("pid: ").decimal(getpid()).writeTo(fd);
  Line().text("thread: ").decimal(long(syscall(SYS_gettid))).writeTo(fd);
  Line().text("time: ").decimal(seconds).writeTo(fd);
  writeRegisters(fd, context);
  Line().text("backtrace:").writeTo(fd);
  backtrace_symbols_fd(frames, frameCount, fd);
  copyMemoryMap(fd);
  Line().text("end").writeTo(fd);
  ::close(fd);
}

// A child made by the raw system call runs no fork handlers of the crashed
// process's libraries, whose locks may be held by the crashed thread.
void startSupportProgram() {
  if (!g_supportPath[0]) return;
  const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
  if (child != 0) return;
  // The handler's blocked signals would stay blocked in the new program.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  setsid();
  execve(g_supportPath, g_supportArgv, environ);
  _exit(127);
}

void handleCrash() {
  writeDump(g_crash.signal, g_crash.info, g_crash.context, g_crash.frames, g_crash.frameCount);
  startSupportProgram();
}

// Runs handleCrash on the handler's stack and comes back. The context is
// taken here, in the handler, so the work keeps the handler's signal mask:
// a fault in it ends the process instead of entering the handler again.
void handleCrashOnOwnStack() {
  if (!g_handlerStack || getcontext(&g_handlerWork) != 0) {
    handleCrash();
    return;
  }
  g_handlerWork.uc_stack.ss_sp = g_handlerStack;
  g_handlerWork.uc_stack.ss_size = kHandlerStackSize;
  g_handlerWork.uc_link = &g_crashedThread;
  makecontext(&g_handlerWork, handleCrash, 0);
  if (swapcontext(&g_crashedThread, &g_handlerWork) != 0) handleCrash();
}

void onCrashSignal(int signal, siginfo_t *info, void *context) {
  // Another thread crashed at the same time: the first one ends the process.
  if (g_crashing.exchange(true)) {
    for (;;) pause();
  }
  g_crash.signal = signal;
  g_crash.info = info;
  g_crash.context = context;
  g_crash.frameCount = backtrace(g_crash.frames, kMaxFrames);
  handleCrashOnOwnStack();
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(signal, &byDefault, nullptr);
  // Blocked until the handler returns, then the default action ends the
  // process (a fault would also repeat on its own).
  raise(signal);
}

bool copyPath(char *target, size_t size, const QString &path) {
  const QByteArray encoded = QFile::encodeName(path);
  if (encoded.isEmpty() || size_t(encoded.size()) >= size) return false;
  memcpy(target, encoded.constData(), size_t(encoded.size()) + 1);
  return true;
}

bool installAlternateStack() {
  stack_t stack{};
  stack.ss_sp = new char[kAlternateStackSize];
  stack.ss_size = kAlternateStackSize;
  return sigaltstack(&stack, nullptr) == 0;
}

// The handler's stack, with an inaccessible page below it: running over
// its end faults instead of writing into other memory.
char *makeHandlerStack() {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  void *block = mmap(nullptr, kHandlerStackSize + page, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (block == MAP_FAILED) return nullptr;
  if (mprotect(block, page, PROT_NONE) != 0) {
    munmap(block, kHandlerStackSize + page);
    return nullptr;
  }
  return static_cast<char *>(block) + page;
}

}  // namespace

CrashHandler &CrashHandler::getInstance() {
  static CrashHandler handler;
  return handler;
}

// At exit the signals get back the actions they had before the hook: a
// crash while the process ends writes no dump and starts no support
// program. The stacks stay, a thread may still be on one.
CrashHandler::~CrashHandler() {
  if (!hooked) return;
  for (size_t i = 0; i < kCrashSignalCount; ++i)
    sigaction(kCrashSignals[i], &g_previousActions[i], nullptr);
  hooked = false;
}

void CrashHandler::installCrashHandler(const QString &dumpFolder) {
  if (installed) return;
  installed = true;
  folder = dumpFolder;
  if (!copyPath(g_dumpFolder, sizeof g_dumpFolder, dumpFolder)) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "crash hook not installed: unusable dump folder");
    return;
  }
  if (!copyPath(g_supportPath, sizeof g_supportPath, AppPaths::programFolder() + "/" + kSupportProgram))
    TRACE_LOG(LOG_SEVERITY_WARNING, "crash hook starts no support program: unusable program folder");
  if (!installAlternateStack()) TRACE_LOG(LOG_SEVERITY_WARNING, "crash hook without an alternate stack");
  g_handlerStack = makeHandlerStack();
  if (!g_handlerStack) TRACE_LOG(LOG_SEVERITY_WARNING, "crash hook without a stack of its own");
  // The first backtrace loads the unwinder; in the handler it must not.
  void *frame;
  backtrace(&frame, 1);

  struct sigaction action {};
  action.sa_sigaction = onCrashSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  // A fault inside the handler ends the process at once.
  sigemptyset(&action.sa_mask);
  for (int signal : kCrashSignals) sigaddset(&action.sa_mask, signal);
  for (size_t i = 0; i < kCrashSignalCount; ++i)
    sigaction(kCrashSignals[i], &action, &g_previousActions[i]);
  hooked = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "crash hook installed, dumps in %s", g_dumpFolder);
}
