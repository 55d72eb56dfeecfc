#pragma once

#include <QObject>

class QTimer;

// The launch wait: when it ends (single shot of Timings::launchWaitMs where
// the desktop hands launch URLs over as URL-open events, else at once), the
// launch URL that such an event may have brought picks the mode; without one
// the home window opens. GUI thread.
class AppLaunchTimer : public QObject {
  Q_OBJECT
 public:
  explicit AppLaunchTimer(QObject *parent = nullptr);
  QTimer *timer() const { return launchTimer; }

  // Connects, starts the single shot and logs it.
  void start();

 public slots:
  void showTime();

 private:
  QTimer *launchTimer;
};
