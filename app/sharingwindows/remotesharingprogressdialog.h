#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

// The banner that floats at the top right of the shared monitor while a
// viewer controls this computer: it names the viewer and where the viewer
// connects from. Building it switches the global Esc hot key on, so the
// presenter can take control back with Esc. Its close button only asks the
// owner to destroy it (sig_destroyRemoteProgress). GUI thread.
class RemoteSharingProgressDialog : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 285;
  static constexpr int kHeight = 65;

  RemoteSharingProgressDialog(QWidget *parent, QString viewerName, QString viewerAddress);

  // The nearly opaque look the remote-presenter window gives the banner.
  void applyBackgroundStyle();
  // Top right of the shared monitor ("MonitorID", or the monitor of the
  // shared window "WindowID"), 5 pixels below its top edge.
  void placeOnSharedMonitor();
  // The banner's top-left corner on a monitor with this geometry.
  static QPoint positionOn(const QRect &screen);

 public slots:
  void on_unhideAllWindows(bool hideFlag);
  void on_closeButton();

 signals:
  void sig_destroyRemoteProgress();

 private:
  QRect sharedMonitorGeometry() const;

  QFrame *frame = nullptr;
  QLabel *title = nullptr;
  QLabel *description = nullptr;
  QLabel *ipAddress = nullptr;
  QPushButton *closeButton = nullptr;
};
