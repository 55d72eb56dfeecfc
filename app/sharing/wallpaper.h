#pragma once

#include <memory>
#include <string>

namespace Platform {
class KeepAwake;
}

// The desktop around a meeting: the plain background shown while sharing
// (not built yet) and keeping the computer and its display awake while a
// call, a share or video runs. GUI thread.
class WallPaper {
 public:
  // path: the plain background picture.
  explicit WallPaper(std::string path);
  ~WallPaper();

  // Keeps the computer and the display awake until allowDisplayOff(); a
  // repeated call keeps the one request.
  void keepDisplayOn();
  // Gives the keep-awake request back.
  void allowDisplayOff();
  bool isKeepingDisplayOn() const;

 private:
  std::string m_path;
  std::unique_ptr<Platform::KeepAwake> m_keepAwake;
};
