#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <memory>

#include "platform/windowsystem.h"

namespace Platform {

class X11Connection;

// The window services on an X11 desktop: EWMH hints of the window manager
// for window state and activation, RandR 1.5 monitors for the monitor list,
// the Xft.dpi resource for DPI, the compositing-manager selection for
// composition, the Composite extension for windows' own pictures, XInput2
// raw events for the global mouse hook and key grabs for the hot keys.
class X11WindowSystem : public WindowSystem {
 public:
  // Null, with the reason in *error, when no X server can be reached.
  static std::unique_ptr<X11WindowSystem> open(QByteArray *error);
  ~X11WindowSystem() override;

  QString name() const override;
  bool isAvailable() const override;
  WindowInfo windowInfo(WindowId window) override;
  WindowId foregroundWindow() override;
  bool bringToFront(WindowId window) override;
  bool keepAbove(WindowId window) override;
  bool isKeptAbove(WindowId window) override;
  QList<MonitorInfo> monitors() override;
  MonitorWatcher *createMonitorWatcher(QObject *parent, int pollMs) override;
  double windowDpi(WindowId window) override;
  double monitorDpi(const QString &monitorName) override;
  QImage windowPicture(WindowId window, bool *fresh) override;
  void releaseWindowPictures() override;
  std::optional<bool> capsLockOn() override;
  bool isCompositionEnabled() override;
  bool setCompositionEnabled(bool enabled) override;
  MouseHook *createMouseHook(QObject *parent) override;
  HotKeyService *createHotKeyService(QObject *parent) override;

 private:
  explicit X11WindowSystem(std::unique_ptr<X11Connection> connection);
  QList<MonitorInfo> randrMonitors();
  double effectiveDpi();

  std::unique_ptr<X11Connection> m_x11;
  const bool m_hasRandr15;
  const bool m_hasComposite;
  QMutex m_picturesMutex;
  QSet<uint32_t> m_keptPictures;  // windows redirected into pictures of their own
};

// The monitor's name from its EDID block, empty when the block has none.
QString edidMonitorName(const QByteArray &edid);

// The "Xft.dpi" value of X resources text, 0 when it is not set.
double xftDpiFromResources(const QByteArray &resources);

}  // namespace Platform
