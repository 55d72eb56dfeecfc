#pragma once

#include <QDialog>
#include <QPointer>

class PlixConference;
class QFrame;
class QLabel;
class QPushButton;
class QScreen;

// The floating bar of a running screen share: says what is shared, lets the
// user hide and bring back the owner window (so that it is not captured),
// stops the share from another monitor, and in the remote-presenter mode
// pauses and resumes the share and hands the presenter role back. It stays
// on the shared monitor when dragged, ignores Escape and deletes itself
// when closed. The shared monitor and window come from the settings
// "MonitorID" and "WindowID" when it is made. GUI thread.
class ScreenShareDialog : public QDialog {
  Q_OBJECT
 public:
  // Who shows the bar: the home window, or the remote presenter's main
  // window (which adds the button that hands the presenter role back).
  enum Mode { eHomeMode = 0, ePresenterMode = 1 };

  ScreenShareDialog(QWidget *owner, Mode mode);
  ~ScreenShareDialog() override;

  // True when the owner is on another monitor than the shared one and the
  // bar is the home window's.
  bool isMainDialogVisible() const;
  // The hide button's action: hide or bring back the owner; stop the share
  // from another monitor; pause or resume in the remote-presenter mode.
  void screenSharingOnButtonAction();
  // Resets the hide button and the bar's place after the owner came back.
  void updateHideButton();
  // The next button action (after the hide-all hot key showed the windows)
  // does nothing.
  void setUnhideFlag() { m_unhideFlag = true; }
  void setHideButtonEnabled(bool enabled);
  // The remote presenter's share was stopped without the bar (a session
  // lock, a switch away or sleep): the bar shows it paused, and its button
  // starts the share again.
  void showSharePaused();

  // The shared monitor's geometry; null when it is unknown.
  QRect sharedScreenGeometry() const;

 signals:
  void sig_stopScreenSharing();
  // Declared for the windows that connect to them; the bar never emits them.
  void sig_stopScreenSharingAgain();
  void sig_revokePresenterRole();
  void sig_startScreenSharingAgain();

 public slots:
  void reject() override {}

 private slots:
  void on_screenSharingHide_clicked();
  void on_returnRoleButton_clicked();

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  bool ownerOnSharedMonitor() const;
  QRect ownerMonitor() const;
  QPoint topCentreOf(const QRect &monitor) const;
  void setButtonPicture(const char *picture);
  void setSharingText(bool on);

  QFrame *m_background;
  PlixConference *m_controller;
  QPushButton *m_hideButton;
  QLabel *m_text;
  QPushButton *m_returnButton;
  QPoint m_savedPosition;
  QPoint m_dragOffset;
  QPointer<QScreen> m_sharedScreen;
  bool m_pauseState = false;
  bool m_applicationShare = false;
  bool m_unhideFlag = false;
  bool m_presenterMode;
};
