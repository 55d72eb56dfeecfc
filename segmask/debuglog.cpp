/*
 * Opens one rotating debug file for the whole process and hands the same logger to its callers.
 * The first open() call resolves the data folder from the environment, creates missing folders,
 * builds the sink and keeps the logger in a global. The outcome of that attempt is remembered
 * either way, so later open() calls, like current(), only read the global under the mutex.
 */
#include "segmask/debuglog.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

namespace {

std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;
// Set before the work starts, so a failed attempt is not repeated and its message is printed once.
bool g_openTried = false;

std::string homeFolder() {
  if (const char *home = std::getenv("HOME"); home && *home) return home;
  if (const passwd *entry = getpwuid(getuid())) return entry->pw_dir;
  return std::string();
}

std::string dataFolder() {
  // A relative value is ignored, as the XDG rules ask, and the home folder is used instead.
  if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return data;
  const std::string home = homeFolder();
  return home.empty() ? std::string() : home + "/.local/share";
}

// mkdir -p; new folders get owner-only access.
bool makePrivateFolders(const std::string &path) {
  // Searching from 1 skips the leading slash: "/a/b" gives "/a", then the whole path once find()
  // returns npos.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    // An existing entry is accepted and keeps its mode.
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

namespace DebugLog {

std::string folder() {
  const std::string data = dataFolder();
  return data.empty() ? std::string() : data + "/PlixConference/logs";
}

std::shared_ptr<spdlog::logger> open() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_openTried) return g_logger;
  g_openTried = true;
  const std::string dir = folder();
  if (dir.empty() || !makePrivateFolders(dir)) {
    std::cout << "Debug log unavailable: cannot create the log folder" << std::endl;
    return nullptr;
  }
  try {
    // spdlog counts the rolled-over files besides the current one.
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(dir + "/" + kFileName,
                                                                       kMaxFileBytes, kMaxFiles - 1);
    auto logger = std::make_shared<spdlog::logger>("segmask", sink);
    logger->set_level(spdlog::level::debug);
    // Each line reaches the file at once, so the last ones survive a crash.
    logger->flush_on(spdlog::level::debug);
    logger->set_pattern("%Y-%m-%d %H:%M:%S.%e DEBUG [%t] %v");
    g_logger = logger;
  } catch (const spdlog::spdlog_ex &e) {
    std::cout << "Debug log unavailable: " << e.what() << std::endl;
  }
  return g_logger;
}

std::shared_ptr<spdlog::logger> current() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_logger;
}

}  // namespace DebugLog
