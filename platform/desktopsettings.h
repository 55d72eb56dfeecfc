#pragma once

#include <QString>
#include <memory>

namespace Platform {

// The desktop's own settings that sharing switches for its duration: the
// wallpaper picture and its placement, and the screen saver. Read and
// written through GSettings where the desktop has the schemas
// ("org.gnome.desktop.background", "org.gnome.desktop.screensaver", the
// GNOME family); elsewhere open() gives null and says so once in the trace
// log. GUI thread; the crash support program uses it the same way.
class DesktopSettings {
 public:
  static std::unique_ptr<DesktopSettings> open();
  ~DesktopSettings();

  // The picture as a URI ("file:///..."), empty without a picture.
  QString wallpaperUri() const;
  bool setWallpaperUri(const QString &uri);
  // The picture of the dark style ("picture-uri-dark"), where the desktop's
  // schema has one (GNOME 42 on); without it the reads are empty and the
  // writes false.
  bool hasDarkWallpaper() const;
  QString darkWallpaperUri() const;
  bool setDarkWallpaperUri(const QString &uri);
  // The placement: "none", "wallpaper" (tiled), "centered", "scaled",
  // "stretched", "zoom" or "spanned".
  QString pictureOptions() const;
  bool setPictureOptions(const QString &options);
  bool screenSaverEnabled() const;
  bool setScreenSaverEnabled(bool enabled);

  struct Schemas;

 private:
  explicit DesktopSettings(std::unique_ptr<Schemas> schemas);
  std::unique_ptr<Schemas> m_schemas;
};

}  // namespace Platform
