#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include "platform/windowid.h"

class Monitor;
class Utilities;

// The pink border around what this computer shares, read from the
// settings "MonitorID" and "WindowID" at each drawing: on the edges of a
// shared monitor, or around a shared window with the caption above it (on
// the screen edges, thinner and without caption, while the window is
// maximised). A window border follows the window: a timer checks it every
// 100 ms once the first drawing found it, and a changed rectangle moves the
// border and caption along; a hidden, minimised or vanished window has no border until
// it is back. The frames are input-transparent top-level windows that take
// no focus. GUI thread.
class SharingBorder : public QObject {
  Q_OBJECT
 public:
  // The caption's size and its place above the border: the home window
  // draws a wider caption, higher above the border, than the
  // remote-presenter window.
  struct CaptionGeometry {
    int width;
    int rise;  // how far its top lies above the border's top
    int buttonHeight;
  };
  static constexpr CaptionGeometry kPresenterCaption{198, 18, 18};
  static constexpr CaptionGeometry kHomeCaption{270, 22, 18};

  explicit SharingBorder(QObject *parent = nullptr, CaptionGeometry caption = kPresenterCaption);
  ~SharingBorder() override;

  void draw();
  // Hides and drops the frames and the monitor notifier; the follow timer stays.
  void remove();
  // Stops and drops the follow timer and forgets the followed window.
  void stopFollowing();
  // One check of the shared window: the timer's tick, also run after a drag.
  void follow();

  QFrame *borderFrame() const { return m_border; }
  QFrame *captionFrame() const { return m_caption; }
  bool isFollowing() const { return m_followTimer; }

 signals:
  // The shared monitor's geometry changed (its index).
  void monitorResized(int monitor);

 private:
  // The area, in desktop pixels, and the border width of the current share;
  // false when nothing can be drawn now.
  bool windowArea(Platform::WindowId window, QRect *area, QRect *physical, bool *maximized);
  void startFollowTimer();
  void showFrame(const QRect &area, int width, bool outside);
  void showCaption(const QRect &area, int width);

  const CaptionGeometry m_captionGeometry;
  Utilities *m_utilities;
  QPointer<QFrame> m_border;
  QPointer<QFrame> m_caption;
  QPointer<QTimer> m_followTimer;
  Monitor *m_monitors = nullptr;
  QRect m_cachedRect;  // empty: none
  Platform::WindowId m_followed = 0;
};
