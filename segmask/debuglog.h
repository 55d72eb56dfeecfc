#pragma once

#include <memory>
#include <string>

namespace spdlog {
class logger;
}

// The process-wide rolling debug file of the segmentation library:
// "bg_blur.log" in the user's log folder, at most 1,000,000 bytes a file and
// 5 files. Created once, by the first object that switches its debug log on;
// later switches reuse it, so no line is ever written twice.
namespace DebugLog {

// Creates the logger on first use; returns null when the file cannot be
// opened (the reason goes to standard output once).
std::shared_ptr<spdlog::logger> open();

// The logger if it was opened, else null. Thread-safe.
std::shared_ptr<spdlog::logger> current();

// Folder of the debug file: $XDG_DATA_HOME/PlixConference/logs (or
// ~/.local/share/PlixConference/logs), created with owner-only access.
std::string folder();

constexpr size_t kMaxFileBytes = 1000000;
constexpr size_t kMaxFiles = 5;
constexpr const char *kFileName = "bg_blur.log";

}  // namespace DebugLog
