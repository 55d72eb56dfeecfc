#include "sharing/wallpaper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "platform/desktopsettings.h"
#include "platform/keepawake.h"
#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace {

QString pathOfUri(const QString &uri) {
  const QUrl url(uri);
  return url.isLocalFile() ? url.toLocalFile() : uri;
}

QString uriOfPath(const QString &path) { return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString(); }

}  // namespace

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
  if (m_changes.wallpaper || m_changes.screenSaver) setOSBackground();
}

QString WallPaper::copyFolder() { return AppPaths::userDataFolder() + "/wallpaper"; }

QString WallPaper::placementOf(int style) {
  switch (style) {
    case 0: return "centered";
    case 1: return "wallpaper";
    case 6: return "scaled";
    case 10: return "zoom";
    default: return "stretched";
  }
}

Platform::DesktopSettings *WallPaper::desktop() {
  if (!m_desktopOpened) {
    m_desktop = Platform::DesktopSettings::open();
    m_desktopOpened = true;
  }
  return m_desktop.get();
}

bool WallPaper::copyCurrentWallpaper(std::string &copyPath) {
  m_copyName.clear();
  const QString current = desktop() ? pathOfUri(desktop()->wallpaperUri()) : QString();
  TRACE_LOG(LOG_SEVERITY_INFO, "Location of the wallpaper is:: %s", current.toUtf8().constData());
  if (current.isEmpty() || !QFileInfo(current).isFile()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "No wallpaper found");
    return false;
  }
  const QString folder = copyFolder();
  if (!AppPaths::makePrivateFolder(folder)) return false;
  const QString target = folder + "/" + QFileInfo(current).fileName();
  if (QFileInfo(target) != QFileInfo(current)) {
    QFile::remove(target);
    QFile::copy(current, target);
  }
  copyPath = target.toStdString();
  m_copyName = QFileInfo(target).fileName();
  return QFileInfo(target).isFile();
}

bool WallPaper::setPlixConferenceBackground() {
  keepDisplayOn(AwakeNeed::Sharing);
  Platform::DesktopSettings *settings = desktop();
  if (!settings) return false;
  // A share that starts again keeps what the first one recorded.
  if (!m_changes.screenSaver && settings->screenSaverEnabled()) {
    m_changes.screenSaver = settings->setScreenSaverEnabled(false);
    if (!m_changes.screenSaver) TRACE_LOG(LOG_SEVERITY_INFO, "Failed to stop screen saver ....");
  }
  if (m_sharingBackground.isEmpty()) {
    TRACE_LOG(LOG_SEVERITY_INFO, "Error : Default WallPaper or Original Wallpaper not available ...");
    return false;
  }
  if (!m_changes.wallpaper) {
    m_changes.wallpaperUri = settings->wallpaperUri();
    m_changes.placement = settings->pictureOptions();
    m_changes.darkWallpaper = settings->hasDarkWallpaper();
    m_changes.darkWallpaperUri = settings->darkWallpaperUri();
    TRACE_LOG(LOG_SEVERITY_INFO, "Existing Wallpaper -> %s", m_changes.wallpaperUri.toUtf8().constData());
  }
  const QString plain = uriOfPath(m_sharingBackground);
  bool applied = settings->setWallpaperUri(plain) && settings->setPictureOptions(placementOf(m_style));
  if (m_changes.darkWallpaper) applied = settings->setDarkWallpaperUri(plain) && applied;
  m_changes.wallpaper = true;
  if (applied)
    TRACE_LOG(LOG_SEVERITY_INFO, "Applied PlixConference Background: %s", m_sharingBackground.toUtf8().constData());
  else
    TRACE_LOG(LOG_SEVERITY_INFO, "Error: the plain background could not be applied");
  return applied;
}

bool WallPaper::setOSBackground() {
  allowDisplayOff(AwakeNeed::Sharing);
  Platform::DesktopSettings *settings = desktop();
  if (!settings) return false;
  bool restored = true;
  if (m_changes.screenSaver) restored = settings->setScreenSaverEnabled(true);
  if (m_changes.wallpaper) {
    const QString uri = restorableUri(m_changes.wallpaperUri);
    restored = settings->setWallpaperUri(uri) && settings->setPictureOptions(m_changes.placement) && restored;
    TRACE_LOG(LOG_SEVERITY_INFO, "Applied OS Background: %s", uri.toUtf8().constData());
  }
  if (m_changes.darkWallpaper)
    restored = settings->setDarkWallpaperUri(restorableUri(m_changes.darkWallpaperUri)) && restored;
  const bool anything = m_changes.wallpaper || m_changes.screenSaver;
  m_changes = Changes();
  return anything && restored;
}

bool WallPaper::restoreAfterUnfinishedShare(const QString &location) {
  Platform::DesktopSettings *settings = m_sharingBackground.isEmpty() ? nullptr : desktop();
  if (!settings) return false;
  const QString plain = uriOfPath(m_sharingBackground);
  const bool plainShown = settings->wallpaperUri() == plain;
  const bool plainShownDark = settings->hasDarkWallpaper() && settings->darkWallpaperUri() == plain;
  if (!plainShown && !plainShownDark) return false;
  TRACE_LOG(LOG_SEVERITY_INFO, "The desktop still shows the plain background of an unfinished share");
  if (location.isEmpty() || !QFileInfo(location).isFile()) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Original WallPaper at [ %s ] not found ...", location.toUtf8().constData());
    return false;
  }
  const QString uri = uriOfPath(QFileInfo(location).absoluteFilePath());
  bool restored = true;
  if (plainShown) restored = settings->setWallpaperUri(uri);
  if (plainShownDark) restored = settings->setDarkWallpaperUri(uri) && restored;
  TRACE_LOG(LOG_SEVERITY_INFO, "Applied Previous Background: %s", location.toUtf8().constData());
  return restored;
}

QString WallPaper::restorableUri(const QString &recordedUri) const {
  const QString original = pathOfUri(recordedUri);
  if (original.isEmpty() || QFileInfo(original).isFile()) return recordedUri;
  TRACE_LOG(LOG_SEVERITY_WARNING, "Original WallPaper at [ %s ] not found ...", original.toUtf8().constData());
  const QString copy = copyFolder() + "/" + m_copyName;
  const bool copyOfIt = !m_copyName.isEmpty() && QFileInfo(original).fileName() == m_copyName;
  return copyOfIt && QFileInfo(copy).isFile() ? uriOfPath(copy) : recordedUri;
}

void WallPaper::keepDisplayOn(AwakeNeed need) {
  m_awakeNeeds |= int(need);
  keepDisplayOn();
}

void WallPaper::keepDisplayOn() {
  if (m_awakeNeeds != 0) m_keepAwake->hold("A meeting is running");
}

void WallPaper::allowDisplayOff(AwakeNeed need) {
  m_awakeNeeds &= ~int(need);
  if (m_awakeNeeds == 0) m_keepAwake->release();
}

void WallPaper::allowDisplayOff() {
  m_awakeNeeds = 0;
  m_keepAwake->release();
}

bool WallPaper::isKeepingDisplayOn() const { return m_awakeNeeds != 0; }
