#pragma once

#include <QString>

#include <memory>

namespace Platform {

// Keeps the computer from sleeping and the display from blanking while a
// call, a share or camera video runs, and gives that request back when it
// ends. Asks, in this order: logind on the system bus (Inhibit "sleep:idle",
// held by the file descriptor it hands out) and the desktop's screen-saver
// inhibitor on the session bus (org.freedesktop.ScreenSaver Inhibit, held by
// its cookie). Where neither answers it logs once that keeping awake is
// unavailable and holds nothing. Not thread-safe: one owner, one thread.
class KeepAwake {
 public:
  // who: the program's name as the services show it.
  explicit KeepAwake(const QString &who);
  ~KeepAwake();  // releases a held request

  // Takes the request unless it is held; true when it is held afterwards.
  bool hold(const QString &why);
  // Gives a held request back; nothing otherwise.
  void release();
  bool isHeld() const;
  // The service holding the request: "logind", "screensaver" or "none".
  QString holder() const;

  // One held request of a service (keepawake.cpp).
  class Request;

 private:
  QString m_who;
  std::unique_ptr<Request> m_request;
};

}  // namespace Platform
