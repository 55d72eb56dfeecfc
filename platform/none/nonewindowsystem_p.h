#pragma once

#include <QByteArray>

#include "platform/windowsystem.h"

namespace Platform {

// The window system where there is no X11 display (Wayland, offscreen, no
// display at all): every service logs once that it is unavailable and gives
// a neutral answer.
class NoneWindowSystem : public WindowSystem {
 public:
  explicit NoneWindowSystem(const QByteArray &reason);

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
  void unavailable(const char *feature) const;

  const QByteArray m_reason;
};

}  // namespace Platform
