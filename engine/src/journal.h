#pragma once

// The journal of every call the engine received: entry point, handle, the
// handle's state, the arguments as text and the calling thread. Tests read it
// as JSON through the test-control exports. It lives only in memory.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

using Args = std::vector<std::string>;

struct JournalEntry {
  long sequence = 0;
  std::string entry;
  int handle = 0;
  std::string handleState;  // "open", "released", "unknown", "none" or an event
  Args args;
  uint64_t thread = 0;
  int64_t timeMs = 0;
};

class Journal {
 public:
  void add(const std::string &entry, int handle, const std::string &handleState, Args args);
  // JSON array of entries; each argument is given as text ("args", bytes
  // read as UTF-8) and as hexadecimal bytes ("argsHex").
  std::string toJson() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<JournalEntry> entries_;
  long nextSequence_ = 1;
};

uint64_t currentThreadId();

// Argument texts for the journal.
std::string argText(int value);
std::string argText(bool value);
std::string argBytes(const void *data, size_t size);  // hexadecimal

}  // namespace qv
