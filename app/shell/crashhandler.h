#pragma once

#include <QString>

// The crash hook of the main program. Once installed, a crash (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE or SIGABRT) writes a dump file into the dump folder,
// starts the crash report support program "PlixConferenceSupport" from the
// program's folder (by absolute path, without arguments, detached in a
// session of its own, with the crashed program's current directory), and
// then lets the signal end the process as it would have without the hook.
//
// The handler does only async-signal-safe work; on the thread that installs
// the hook (the GUI thread) it runs on an alternate signal stack, so that a
// stack overflow is caught too: every path, name and argument it needs is prepared
// when the hook is installed. The dump is written on a stack of the hook's
// own, whatever stack the crashed thread was on. At exit (the holder's
// destruction) the hook is removed: a crash after that ends the process as
// it would have without the hook.
//
// Dump files
// ----------
// Name: "PlixConference_<seconds>_<pid>_<n>.dmp" in the dump folder, where
// <seconds> is the Unix time of the crash, <pid> the crashed process and <n>
// a number from 0 that makes the name unique. Created with mode 0600; never
// overwrites a file.
//
// Content: ASCII text, one "key: value" line per item, numbers in decimal
// unless written "0x" + lower-case hexadecimal, then three sections, each
// opened by a line with its name and a colon and closed by the next section
// or by the final line "end":
//
//   PlixConference crash dump 1
//   signal: 11 SIGSEGV
//   code: 1
//   address: 0x0000000000000000        (the faulting address, si_addr)
//   pid: 4242
//   thread: 4250
//   time: 1797465600                   (Unix seconds)
//   registers:
//   rip: 0x000055d0c0ffee00            (one line per register; the names
//   ...                                 are those of the processor: x86-64
//                                       rax..r15, rip, eflags; AArch64
//                                       x0..x30, sp, pc, pstate)
//   backtrace:
//   <one line per frame as glibc's backtrace_symbols_fd writes it:
//    "binary(symbol+0xoffset) [0xaddress]", innermost frame first>
//   memory map:
//   <the crashed process's /proc/self/maps, unchanged>
//   end
//
// A dump whose last line is not "end" was cut short (a second fault while
// writing it, or a full disk); what it holds is still valid line by line.
class CrashHandler {
 public:
  static CrashHandler &getInstance();

  // Installs the hook once (GUI thread, at start-up); later calls keep the
  // first folder and do nothing.
  void installCrashHandler(const QString &dumpFolder);
  QString dumpFolder() const { return folder; }

 private:
  CrashHandler() = default;
  ~CrashHandler();
  QString folder;
  bool installed = false;
  bool hooked = false;
};
