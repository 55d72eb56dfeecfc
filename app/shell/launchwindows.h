#pragma once

#include <QString>

#include <functional>

class QDialog;
class QObject;
class QWidget;

// What start-up and the hot keys need of the windows that a launch opens.
// The home bar and the remote-presenter window implement these; the main
// program hands factories for them to start-up, tests hand fakes.
// All of it is used on the GUI thread.

// A window that a launch mode opens.
class LaunchedWindow {
 public:
  virtual ~LaunchedWindow() = default;
  // The window itself.
  virtual QWidget *launchWidget() = 0;
  // Whether the window holds the session controller; the hot keys reach the
  // controller only through a window that does.
  virtual bool holdsController() const = 0;
  // Hands the Esc hot key to the controller.
  virtual void escapeHotKeyPressed() = 0;
};

// The home window of the normal and the single sign-on launch.
class HomeLaunchWindow : public LaunchedWindow {
 public:
  virtual void setSSOLoginCredentials(QString token, QString email, QString idpId) = 0;
  virtual void setHideAllWindows(bool hide) = 0;
  // The application is about to quit.
  virtual void onQuitApp() = 0;
};

// The hidden window of the remote-presenter mode.
class RemotePresenterLaunchWindow : public LaunchedWindow {
 public:
  virtual void startRemotePresenter(QString sessionId, QString meetingId, QString viewerId,
                                    QString applicationId, QString token) = 0;
  virtual void setAppHideState(bool hide) = 0;
};

// The icon of an alert box.
enum class AlertImageType {
  Information = 0,      // notices
  Warning = 1,          // warnings and confirmations
  ConnectionError = 2,  // connection, server and start-up errors
  PresenterReturn = 3,  // presenter role taken back or declined
  Presenting = 4,       // presenter role passed on or returned
  Presenter = 5,        // presenter role being passed
};

// The shared alert box, as the second-instance alert uses it.
class LaunchAlert {
 public:
  virtual ~LaunchAlert() = default;
  virtual QDialog *launchDialog() = 0;
  virtual void setTitle(QString title) = 0;
  virtual void setDisplayImage(AlertImageType imageType) = 0;
  virtual void setDescription(QString description) = 0;
  virtual void setSingleButtonMode(bool single) = 0;
  // Whether the box's own close button ended it, rather than an answer
  // button or Esc; a box that does not tell says no.
  virtual bool endedByCloseButton() const { return false; }
  // Optional looks; a box without them ignores them. True hides every
  // answer button; a preloader is a waiting notice (the close button only
  // when kept); a panel height above 0 resizes the box to it.
  virtual void hideAllButtons(bool) {}
  virtual void showPreloader(bool) {}
  virtual void setPanelHeight(int) {}
};

// Factories of the windows above; each creates a new window without parent.
struct LaunchWindows {
  std::function<HomeLaunchWindow *()> createHomeWindow;
  std::function<RemotePresenterLaunchWindow *()> createRemotePresenterWindow;
  std::function<LaunchAlert *()> createAlert;
  // Binds the hot keys to the session controller's register requests
  // (QHotkey::setRegisterRequestSource). Called when the hot keys are made,
  // so the controller exists from then on. Optional.
  std::function<void()> bindHotKeyRequests;
};
