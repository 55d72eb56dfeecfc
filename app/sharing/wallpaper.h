#pragma once

#include <QString>
#include <memory>
#include <string>

namespace Platform {
class DesktopSettings;
class KeepAwake;
}

// The desktop around a meeting: the plain background shown while sharing
// and keeping the computer and its display awake while a call, a share or
// video runs.
//
// The plain background replaces the user's wallpaper through the desktop's
// settings (Platform::DesktopSettings; without them every switch is a logged
// no-op that answers false) and switches the screen saver off. What it
// changed is recorded, and setOSBackground undoes exactly that, whatever the
// settings say by then; the user's picture is copied to a private per-user
// folder first, so that it can be put back even when the original goes.
//
// The desktop keeps these settings beyond the program, so a share that does
// not end is put back too: when the object goes, when the program ends
// without its windows' end (the X server gone: Qt then exits at once), and,
// after a kill, at the next start from the record of the changes that the
// share keeps in the private folder. GUI thread.
class WallPaper {
 public:
  // path: the plain background picture; style: how it is placed (0 centred,
  // 1 tiled, 6 fitted, 10 filled, anything else stretched).
  explicit WallPaper(std::string path, int style = 2);
  // Puts back what a share changed and no end of the share restored.
  ~WallPaper();

  // Copies the current wallpaper picture into the private folder; copyPath
  // becomes the copy's path. False when there is no picture to copy.
  bool copyCurrentWallpaper(std::string &copyPath);
  // Records the user's wallpaper, placement and screen saver, switches the
  // screen saver off, keeps the computer awake for the share and applies
  // the plain background. False when the background could not be applied
  // (the switch that happened stays recorded).
  bool setPlixConferenceBackground();
  // Puts back what setPlixConferenceBackground changed: the user's picture
  // (or its copy when the original is gone), its placement and the screen
  // saver, and gives the share's keep-awake need back. False when nothing
  // was recorded or a write failed.
  bool setOSBackground();
  // A share whose end never came (the program was killed or crashed; the
  // desktop's settings keep what it changed): puts back the picture at
  // location, the copy the share start stored, while the desktop still shows
  // the plain background, and from the share's record the placement while
  // the desktop still has the share's and the screen saver. False when no
  // such share is found or something could not be put back.
  bool restoreAfterUnfinishedShare(const QString &location);

  // What keeps the computer and the display awake: a call, a share (the
  // plain background takes this need and putting the user's back gives it
  // back) or camera video. Each need is taken and given back on its own; the
  // request to the system lasts while any need does.
  enum class AwakeNeed { Call = 1, Sharing = 2, Video = 4 };

  // Takes need (again: nothing changes) and keeps the computer awake.
  void keepDisplayOn(AwakeNeed need);
  // Takes the request to the system again while a need holds, for when the
  // system's services did not answer before.
  void keepDisplayOn();
  // Gives need back; the request to the system ends with the last need.
  void allowDisplayOff(AwakeNeed need);
  // Gives every need back.
  void allowDisplayOff();
  // True while any need holds.
  bool isKeepingDisplayOn() const;

  // The private folder of the copies.
  static QString copyFolder();
  // The placement option of a style code.
  static QString placementOf(int style);

 private:
  struct Changes {
    bool wallpaper = false;  // the picture and its placement were replaced
    QString wallpaperUri;
    bool darkWallpaper = false;  // the dark style's picture was replaced too
    QString darkWallpaperUri;
    QString placement;
    QString sharingPlacement;  // the placement the share set
    bool screenSaver = false;  // the screen saver was switched off
    bool any() const { return wallpaper || screenSaver; }
  };

  Platform::DesktopSettings *desktop();
  // The recorded picture to put back; when its file has gone, the private
  // copy instead if the copy was made of that picture.
  QString restorableUri(const QString &recordedUri) const;
  // The picture the desktop shows now, its placement and tile logged.
  QString currentWallpaper();
  bool stopScreenSaver(Platform::DesktopSettings &settings, bool switchOff);
  // Switches the screen saver on again when the share switched it off.
  bool startScreenSaver(Platform::DesktopSettings &settings);
  // style: the style as logged (the share's code, or the placement put back).
  static bool setPlacement(Platform::DesktopSettings &settings, const QString &placement, const QString &style);
  // Undoes the recorded changes; the keep-awake need stays.
  bool putBackDesktop();
  // The record of the changes in the private folder, for a start after a kill.
  void keepRecord();
  static bool readRecord(Changes &changes);
  static void dropRecord();
  // Whether this object's changes are put back when the program ends
  // without destroying it.
  void followProgramEnd(bool follow);
  static void putBackAtProgramEnd();

  QString m_sharingBackground;  // empty when the file given does not exist
  int m_style;
  QString m_copyName;
  Changes m_changes;
  std::unique_ptr<Platform::DesktopSettings> m_desktop;
  bool m_desktopOpened = false;
  std::unique_ptr<Platform::KeepAwake> m_keepAwake;
  int m_awakeNeeds = 0;  // AwakeNeed bits
};
