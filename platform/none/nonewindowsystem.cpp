/*
 * Answers window-system queries with fixed neutral values when there is no X11 to ask. Most calls
 * first pass a feature label to unavailable(), which logs it together with the stored reason, then
 * return an empty, false or null result. Callers therefore need no special case beyond handling
 * those results.
 */
#include "platform/none/nonewindowsystem_p.h"

#include "platform/none/nonehotkeyservice_p.h"
#include "platform/platformlog.h"

namespace Platform {

namespace {
// Neutral scale: 96 is 100 %, so sizes computed from it stay unscaled.
const double kDefaultDpi = 96.0;
}

NoneWindowSystem::NoneWindowSystem(const QByteArray &reason) : m_reason(reason) {}

QString NoneWindowSystem::name() const { return QStringLiteral("none"); }

bool NoneWindowSystem::isAvailable() const { return false; }

// Logging is keyed by the label, so methods passing the same label, such as windowDpi() and
// monitorDpi(), share one line per process.
void NoneWindowSystem::unavailable(const char *feature) const {
  logUnavailableOnce(feature, m_reason.constData());
}

WindowInfo NoneWindowSystem::windowInfo(WindowId) {
  unavailable("Window geometry");
  return WindowInfo();
}

WindowId NoneWindowSystem::foregroundWindow() {
  unavailable("Foreground window");
  return 0;
}

bool NoneWindowSystem::bringToFront(WindowId) {
  unavailable("Window activation");
  return false;
}

bool NoneWindowSystem::keepAbove(WindowId) {
  unavailable("Keeping a window on top");
  return false;
}

bool NoneWindowSystem::isKeptAbove(WindowId) {
  unavailable("Keeping a window on top");
  return false;
}

QList<MonitorInfo> NoneWindowSystem::monitors() {
  unavailable("Monitor list");
  return {};
}

// Null tells the caller there is no list to watch, matching the empty monitors().
MonitorWatcher *NoneWindowSystem::createMonitorWatcher(QObject *, int) {
  unavailable("Monitor watch");
  return nullptr;
}

double NoneWindowSystem::windowDpi(WindowId) {
  unavailable("DPI");
  return kDefaultDpi;
}

double NoneWindowSystem::monitorDpi(const QString &) {
  unavailable("DPI");
  return kDefaultDpi;
}

QImage NoneWindowSystem::windowPicture(WindowId, bool *fresh) {
  *fresh = false;
  unavailable("Window pictures");
  return QImage();
}

// windowPicture() keeps nothing here, so there is nothing to end or report.
void NoneWindowSystem::releaseWindowPictures() {}

std::optional<bool> NoneWindowSystem::capsLockOn() {
  unavailable("Keyboard lock state");
  return std::nullopt;
}

bool NoneWindowSystem::isCompositionEnabled() {
  unavailable("Desktop composition");
  return false;
}

bool NoneWindowSystem::setCompositionEnabled(bool) {
  unavailable("Desktop composition");
  return false;
}

MouseHook *NoneWindowSystem::createMouseHook(QObject *) {
  unavailable("Global mouse hook");
  return nullptr;
}

// Unlike the other create functions this must not return null; the service itself logs and
// refuses.
HotKeyService *NoneWindowSystem::createHotKeyService(QObject *parent) {
  return new NoneHotKeyService(m_reason, parent);
}

}  // namespace Platform
