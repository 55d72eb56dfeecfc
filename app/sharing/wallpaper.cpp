/*
 * Swaps the desktop's picture, placement and screen saver for a share and later puts them back,
 * working from one set of remembered changes. The picture is copied first, because once the plain
 * background is up the current wallpaper is no longer the user's. Starting a share fills
 * m_changes, writes it to a file and only then touches the desktop; ending it, destroying the
 * object and the exit handler all undo m_changes through putBackDesktop. A later run that finds
 * the file, or the plain picture still showing, repairs the desktop from there. Separately, a bit
 * set of needs decides how long the keep-awake request is held.
 */
#include "sharing/wallpaper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <set>

#include "platform/desktopsettings.h"
#include "platform/keepawake.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace {

QString pathOfUri(const QString &uri) {
  const QUrl url(uri);
  return url.isLocalFile() ? url.toLocalFile() : uri;
}

// Empty stays empty, so callers can still test the result for "no picture".
QString uriOfPath(const QString &path) { return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(); }

// The array is a temporary, so constData() has to be used within the same statement; a pointer
// kept beyond it would dangle.
QByteArray utf8(const QString &text) { return text.toUtf8(); }

// The tile property of a placement: "1" for a tiled picture.
const char *tileOf(const QString &placement) { return placement == QLatin1String("wallpaper") ? "1" : "0"; }

// The record of what a running share changed, beside the copies.
QString recordPath() { return WallPaper::copyFolder() + "/unfinished-share.ini"; }

// The objects whose share changed the desktop and is not over. Never
// destroyed: it is read while the program exits.
std::set<WallPaper *> &changedDesktops() {
  static auto *changed = new std::set<WallPaper *>();
  return *changed;
}

}  // namespace

// The style counts only together with an existing picture. When the file is missing,
// m_sharingBackground stays empty, the style stays 2, and a share still switches the screen saver
// off but leaves the wallpaper alone.
WallPaper::WallPaper(std::string path, int style)
    : m_style(2), m_keepAwake(std::make_unique<Platform::KeepAwake>("PlixConference")) {
  const QString picture = QString::fromStdString(path);
  if (QFileInfo(picture).isFile()) {
    m_sharingBackground = QFileInfo(picture).absoluteFilePath();
    m_style = style;
  }
}

// The end of a share may never come: the program can be ended while it
// shares, after its event loop has stopped.
WallPaper::~WallPaper() {
  if (m_changes.any()) setOSBackground();
  // Needed even when nothing is left to undo: a failed screen saver switch clears its flag after
  // the object was registered for the program's end, and a destroyed object must not stay in that
  // set.
  followProgramEnd(false);
}

QString WallPaper::copyFolder() { return AppPaths::userDataFolder() + "/wallpaper"; }

// These strings are written to the desktop and compared with it later. "wallpaper" is the tiled
// placement, the one for which tileOf gives "1"; a style such as 2 falls through to "stretched".
QString WallPaper::placementOf(int style) {
  switch (style) {
    case 0: return "centered";
    case 1: return "wallpaper";
    case 6: return "scaled";
    case 10: return "zoom";
    default: return "stretched";
  }
}

// Opens the settings at the first use and remembers the outcome, a null one included, so a failed
// open is not tried again during the life of this object.
Platform::DesktopSettings *WallPaper::desktop() {
  if (!m_desktopOpened) {
    m_desktop = Platform::DesktopSettings::open();
    m_desktopOpened = true;
  }
  return m_desktop.get();
}

// Returns the path, not the URI, and an empty string without desktop settings. The dark style's
// picture is not looked at.
QString WallPaper::currentWallpaper() {
  Platform::DesktopSettings *settings = desktop();
  const QString path = settings ? pathOfUri(settings->wallpaperUri()) : QString();
  const QString placement = settings ? settings->pictureOptions() : QString();
  TRACE_LOG(LOG_SEVERITY_INFO, "Location of the wallpaper is:: %s", utf8(path).constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Style of the wallpaper is:: %s", utf8(placement).constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Tile property of the wallpaper is:: %s", tileOf(placement));
  return path;
}

bool WallPaper::copyCurrentWallpaper(std::string &copyPath) {
  // Forgets an earlier copy first, so that after a failure restorableUri does not take an old file
  // for the copy of the present picture.
  m_copyName.clear();
  const QString current = currentWallpaper();
  if (current.isEmpty() || !QFileInfo(current).isFile()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "No wallpaper found");
    return false;
  }
  const QString folder = copyFolder();
  if (!AppPaths::makePrivateFolder(folder)) return false;
  const QString target = folder + "/" + QFileInfo(current).fileName();
  // When the desktop already shows the private copy, source and target are one file, and removing
  // the target would delete the picture itself.
  if (QFileInfo(target) != QFileInfo(current)) {
    // QFile::copy does not overwrite, so an older copy of the same name has to go first.
    QFile::remove(target);
    QFile::copy(current, target);
  }
  copyPath = target.toStdString();
  m_copyName = QFileInfo(target).fileName();
  return QFileInfo(target).isFile();
}

// The changes are recorded before they are made, so that a kill between
// the two still finds them; putting back one that did not happen restores
// what the desktop had anyway.
bool WallPaper::setPlixConferenceBackground() {
  // Taken before the settings are looked at, so the computer stays awake for the share even where
  // the desktop cannot be changed; setOSBackground gives it back in the same way.
  keepDisplayOn(AwakeNeed::Sharing);
  Platform::DesktopSettings *settings = desktop();
  if (!settings) return false;
  const QString existing = currentWallpaper();
  TRACE_LOG(LOG_SEVERITY_INFO, "Existing Wallpaper -> %s", utf8(existing).constData());
  if (existing.isEmpty())
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen background is without wallpaper");
  else if (!QFileInfo::exists(existing))
    TRACE_LOG(LOG_SEVERITY_INFO, "Screen background path is invalid");
  // A share that starts again keeps what the first one recorded.
  const bool switchScreenSaver = !m_changes.screenSaver && settings->screenSaverEnabled();
  // On a second start without an end between, the desktop already shows the plain picture.
  // Recording again would store that one as the user's, and the original would be lost.
  const bool replaceWallpaper = !m_changes.wallpaper && !m_sharingBackground.isEmpty();
  if (replaceWallpaper) {
    m_changes.wallpaper = true;
    m_changes.wallpaperUri = settings->wallpaperUri();
    m_changes.placement = settings->pictureOptions();
    m_changes.sharingPlacement = placementOf(m_style);
    m_changes.darkWallpaper = settings->hasDarkWallpaper();
    m_changes.darkWallpaperUri = settings->darkWallpaperUri();
  }
  // Set only when the saver was on, so a user who had it off does not find it on after the share.
  if (switchScreenSaver) m_changes.screenSaver = true;
  if (switchScreenSaver || replaceWallpaper) {
    keepRecord();
    followProgramEnd(true);
  }
  // Only a real switch can fail here: with switchScreenSaver false nothing is written and the
  // answer is true, so a saver recorded by an earlier start stays recorded.
  if (!stopScreenSaver(*settings, switchScreenSaver)) {
    m_changes.screenSaver = false;
    TRACE_LOG(LOG_SEVERITY_INFO, "Failed to stop screen saver ....");
  }
  if (m_sharingBackground.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Error : Default WallPaper or Original Wallpaper not available ...");
    return false;
  }
  const QString plain = uriOfPath(m_sharingBackground);
  // Cleared so that the value logged on failure is not left over from an earlier call.
  errno = 0;
  // The placement goes first, and the picture is not written when the placement fails.
  bool applied = setPlacement(*settings, placementOf(m_style), QString::number(m_style)) &&
                 settings->setWallpaperUri(plain);
  // The call stands before "&& applied" so that the dark picture is tried even when the light one
  // failed.
  if (m_changes.darkWallpaper) applied = settings->setDarkWallpaperUri(plain) && applied;
  if (applied)
    TRACE_LOG(LOG_SEVERITY_INFO, "Applied PlixConference Background: %s", utf8(m_sharingBackground).constData());
  else
    TRACE_LOG(LOG_SEVERITY_INFO, "Error: %x", unsigned(errno));
  return applied;
}

bool WallPaper::stopScreenSaver(Platform::DesktopSettings &settings, bool switchOff) {
  if (switchOff && !settings.setScreenSaverEnabled(false)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Failed to set the ScreenSaveActive registry value to 0 !");
    return false;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Saver Disabled ...");
  return true;
}

// Writes only when this share switched the saver off; otherwise it succeeds without touching the
// setting.
bool WallPaper::startScreenSaver(Platform::DesktopSettings &settings) {
  if (m_changes.screenSaver && !settings.setScreenSaverEnabled(true)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Failed to set the ScreenSaveActive registry value to 1!");
    return false;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Screen Saver Enabled ...");
  return true;
}

// The placement carries the style and the tile property of the picture.
bool WallPaper::setPlacement(Platform::DesktopSettings &settings, const QString &placement, const QString &style) {
  if (!settings.setPictureOptions(placement)) return false;
  TRACE_LOG(LOG_SEVERITY_INFO, "Set Wallpaper style to [%s] tile...", utf8(style).constData());
  TRACE_LOG(LOG_SEVERITY_INFO, "Set Wallpaper tile style to [%s] tile...", tileOf(placement));
  return true;
}

// The need is given back first, whatever becomes of the desktop. putBackDesktop is kept apart
// because the exit handler restores the desktop without touching the keep-awake request.
bool WallPaper::setOSBackground() {
  allowDisplayOff(AwakeNeed::Sharing);
  return putBackDesktop();
}

bool WallPaper::putBackDesktop() {
  Platform::DesktopSettings *settings = desktop();
  if (!settings) return false;
  bool restored = true;
  if (!startScreenSaver(*settings)) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Failed to restart screen saver ....");
    restored = false;
  }
  if (m_changes.wallpaper) {
    if (!m_copyName.isEmpty()) {
      const QString copy = copyFolder() + "/" + m_copyName;
      if (QFileInfo(copy).isFile())
        TRACE_LOG(LOG_SEVERITY_INFO, "Original WallPaper at [ %s ]  ...", utf8(copy).constData());
      else
        TRACE_LOG(LOG_SEVERITY_ERROR, "Original WallPaper at [ %s ] not found ...", utf8(copy).constData());
    }
    TRACE_LOG(LOG_SEVERITY_INFO, "current Wallpaper -> %s", utf8(currentWallpaper()).constData());
    // Worked out now rather than at the start of the share, since the original file may have gone
    // in the meantime.
    const QString uri = restorableUri(m_changes.wallpaperUri);
    errno = 0;
    bool applied = setPlacement(*settings, m_changes.placement, m_changes.placement) && settings->setWallpaperUri(uri);
    if (m_changes.darkWallpaper)
      applied = settings->setDarkWallpaperUri(restorableUri(m_changes.darkWallpaperUri)) && applied;
    if (applied)
      TRACE_LOG(LOG_SEVERITY_INFO, "Applied OS Background: %s", utf8(pathOfUri(uri)).constData());
    else
      TRACE_LOG(LOG_SEVERITY_INFO, "Error: %x", unsigned(errno));
    restored = applied && restored;
  }
  // Read before the reset below. With nothing recorded the answer is false though no write failed,
  // and a record file already in the folder is left alone.
  const bool anything = m_changes.any();
  m_changes = Changes();
  if (anything) dropRecord();
  followProgramEnd(false);
  return anything && restored;
}

// The desktop is put back only where it still shows what the share set:
// a picture or placement chosen since is the user's.
bool WallPaper::restoreAfterUnfinishedShare(const QString &location) {
  Platform::DesktopSettings *settings = desktop();
  if (!settings) return false;
  Changes record;
  const bool recorded = readRecord(record);
  const QString plain = uriOfPath(m_sharingBackground);
  // The share writes this same uriOfPath result, so comparing the text is enough. The empty check
  // matters: without a plain picture, an empty wallpaper setting would otherwise count as a match.
  const bool plainShown = !plain.isEmpty() && settings->wallpaperUri() == plain;
  const bool plainShownDark = !plain.isEmpty() && settings->hasDarkWallpaper() && settings->darkWallpaperUri() == plain;
  if (!recorded && !plainShown && !plainShownDark) return false;
  TRACE_LOG(LOG_SEVERITY_INFO, "The desktop still shows what a share that did not end changed");
  // startScreenSaver decides by m_changes, so the record has to be in place before the call.
  m_changes = record;
  bool restored = startScreenSaver(*settings);
  if (!restored) TRACE_LOG(LOG_SEVERITY_INFO, "Failed to restart screen saver ....");
  // With "zoom" recorded and "stretched" set by the share, a desktop still at "stretched" goes
  // back to "zoom"; one the user has since set to "centered" keeps that.
  if (record.wallpaper && settings->pictureOptions() == record.sharingPlacement)
    restored = settings->setPictureOptions(record.placement) && restored;
  if (plainShown || plainShownDark) {
    // The stored copy, or the picture it was made of while the copy is gone.
    QString picture = location;
    if (!QFileInfo(picture).isFile() && QFileInfo(pathOfUri(record.wallpaperUri)).isFile())
      picture = pathOfUri(record.wallpaperUri);
    if (picture.isEmpty() || !QFileInfo(picture).isFile()) {
      TRACE_LOG(LOG_SEVERITY_WARNING, "Original WallPaper at [ %s ] not found ...", utf8(location).constData());
      restored = false;
    } else {
      TRACE_LOG(LOG_SEVERITY_INFO, "Original WallPaper at [ %s ]  ...", utf8(picture).constData());
      const QString uri = uriOfPath(QFileInfo(picture).absoluteFilePath());
      errno = 0;
      bool applied = true;
      // Light and dark are judged apart: where only one of them still shows the plain picture, the
      // other is not written.
      if (plainShown) applied = settings->setWallpaperUri(uri);
      if (plainShownDark) applied = settings->setDarkWallpaperUri(uri) && applied;
      if (applied)
        TRACE_LOG(LOG_SEVERITY_INFO, "Applied Previous Background: %s", utf8(picture).constData());
      else
        TRACE_LOG(LOG_SEVERITY_INFO, "Error: %x", unsigned(errno));
      restored = applied && restored;
    }
  }
  m_changes = Changes();
  dropRecord();
  return restored;
}

void WallPaper::keepRecord() {
  if (!AppPaths::makePrivateFolder(copyFolder())) return;
  QSettings record(recordPath(), QSettings::IniFormat);
  record.clear();
  record.setValue("wallpaper", m_changes.wallpaper);
  record.setValue("wallpaperUri", m_changes.wallpaperUri);
  record.setValue("darkWallpaper", m_changes.darkWallpaper);
  record.setValue("darkWallpaperUri", m_changes.darkWallpaperUri);
  record.setValue("placement", m_changes.placement);
  record.setValue("sharingPlacement", m_changes.sharingPlacement);
  record.setValue("screenSaver", m_changes.screenSaver);
  // Writes the file now, before the desktop is changed, and lets status() below report a failed
  // write.
  record.sync();
  if (record.status() != QSettings::NoError)
    TRACE_LOG(LOG_SEVERITY_WARNING, "The changes of the share could not be recorded in %s",
              utf8(recordPath()).constData());
}

// Missing keys read as false or empty. The fields are filled even when the answer is false, which
// means that neither the wallpaper nor the screen saver was changed.
bool WallPaper::readRecord(Changes &changes) {
  if (!QFileInfo(recordPath()).isFile()) return false;
  QSettings record(recordPath(), QSettings::IniFormat);
  changes.wallpaper = record.value("wallpaper").toBool();
  changes.wallpaperUri = record.value("wallpaperUri").toString();
  changes.darkWallpaper = record.value("darkWallpaper").toBool();
  changes.darkWallpaperUri = record.value("darkWallpaperUri").toString();
  changes.placement = record.value("placement").toString();
  changes.sharingPlacement = record.value("sharingPlacement").toString();
  changes.screenSaver = record.value("screenSaver").toBool();
  return changes.any();
}

void WallPaper::dropRecord() { QFile::remove(recordPath()); }

void WallPaper::followProgramEnd(bool follow) {
  // One handler serves all objects, so it is registered once; if atexit refuses, the flag stays
  // false and the next share tries again.
  static bool hooked = false;
  if (!follow) {
    changedDesktops().erase(this);
    return;
  }
  changedDesktops().insert(this);
  // Registered at the first share: what the program set up before it is
  // still there when this runs.
  if (!hooked) hooked = std::atexit(&WallPaper::putBackAtProgramEnd) == 0;
}

// The program ends without the end of the window that holds the object:
// Qt exits at once when the X server goes (a log-out that closes the
// display), and no event loop runs any more. The desktop's settings can
// still be written; the keep-awake request ends with the process.
void WallPaper::putBackAtProgramEnd() {
  // A copy, because putBackDesktop removes its object from the set, which would invalidate the
  // iterator of a loop over the set itself.
  const std::set<WallPaper *> changed = changedDesktops();
  for (WallPaper *wallPaper : changed) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "The program ends during a share: the desktop is put back");
    wallPaper->putBackDesktop();
  }
}

// If "/home/u/a.jpg" is gone and m_copyName is "a.jpg", the copy's URI is returned, provided that
// file exists. With m_copyName "b.jpg" the copy came from another picture and the recorded URI is
// returned as it was. An empty one, meaning no wallpaper, also comes back unchanged.
QString WallPaper::restorableUri(const QString &recordedUri) const {
  const QString original = pathOfUri(recordedUri);
  if (original.isEmpty() || QFileInfo(original).isFile()) return recordedUri;
  TRACE_LOG(LOG_SEVERITY_INFO, "Wallpaper not found");
  const QString copy = copyFolder() + "/" + m_copyName;
  const bool copyOfIt = !m_copyName.isEmpty() && QFileInfo(original).fileName() == m_copyName;
  return copyOfIt && QFileInfo(copy).isFile() ? uriOfPath(copy) : recordedUri;
}

void WallPaper::keepDisplayOn(AwakeNeed need) {
  m_awakeNeeds |= int(need);
  keepDisplayOn();
}

// Does nothing without a need, so it can be called at any time without starting a request that
// nobody would give back.
void WallPaper::keepDisplayOn() {
  if (m_awakeNeeds != 0) m_keepAwake->hold("A meeting is running");
}

// With a call and a share running the bits are 1 + 2 = 3; giving Sharing back leaves 1, so the
// request stays until the call's need goes too.
void WallPaper::allowDisplayOff(AwakeNeed need) {
  m_awakeNeeds &= ~int(need);
  if (m_awakeNeeds == 0) m_keepAwake->release();
}

void WallPaper::allowDisplayOff() {
  m_awakeNeeds = 0;
  m_keepAwake->release();
}

bool WallPaper::isKeepingDisplayOn() const { return m_awakeNeeds != 0; }
