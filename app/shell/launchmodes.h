#pragma once

#include <QString>
#include <QStringList>

#include "shell/launchwindows.h"

// The launch modes of the main program: the normal start (home window), the
// single sign-on launch (home window with the credentials of the launch URL)
// and the remote-presenter mode (hidden remote-presenter window). The mode
// comes from the launch URL on the command line, a URL-open event within the
// launch wait, or values that an update parked in the temporary store.
// Everything here runs on the GUI thread.

// Process-wide launch state, alive for the whole process.
struct LaunchState {
  QString launchUrl;  // from a URL-open event
  QString ssoToken;   // Base64 text, as the launch URL carries it
  QString ssoEmail;
  QString ssoIdpId;
  bool launched = false;  // a mode has started
  bool hideAll = false;   // the state the Ctrl+Shift+S hot key last set
  HomeLaunchWindow *homeWindow = nullptr;
  RemotePresenterLaunchWindow *remotePresenterWindow = nullptr;
  LaunchWindows windows;

  static LaunchState &instance();
};

// The scheme of launch URLs.
inline constexpr char kLaunchScheme[] = "plixconference";

// Whether the text is a launch URL (a valid URL of the launch scheme). Other
// non-empty text is logged as ignored, without its content.
bool isLaunchUrl(const QString &text);

// Reads the single sign-on items of the URL in the second element; true when
// it carries a token.
bool checkSSOLaunch(QStringList args);

// Starts the remote-presenter mode from the URL in the second element: the
// remote-presenter window, hidden, takes the launch items and asks the
// service for the viewer's meeting. What follows is that window's: the
// picker, or the program's end when the service refuses the meeting.
void launchRemotePresenter(QStringList args);

// Creates and shows the home window, with the single sign-on state when sso.
void launchHomeDialog(bool sso);

// Keeps a single sign-on for the start after an update: the token waits in
// the keyring (never in a file) until that start takes it, the e-mail and the
// provider id in the temporary store. False, and nothing kept, when the
// keyring did not take the token. Blocks for the keyring.
bool keepSingleSignOnForUpdate(const QString &token, const QString &email, const QString &idpId);
// Drops what keepSingleSignOnForUpdate kept, when the update did not start.
void forgetSingleSignOnForUpdate();
// The same for the remote presenter's token; the other launch values go
// through the temporary store with the preferences.
bool keepRemotePresenterTokenForUpdate(const QString &viewerId, const QString &token);
void forgetRemotePresenterTokenForUpdate();

// Starts the mode that an update left in the temporary store (after moving a
// legacy temporary store over); true when it started one.
bool resumeLaunchAfterUpdate();

// The dispatch of start-up: a launch URL on the command line, else (also for
// an argument that is not a launch URL) the update resume. True when a mode started; otherwise the launch wait decides.
bool dispatchLaunchMode(const QStringList &args);

// Runs the "Another Instance of application is already running" alert modally,
// centred on the primary screen.
void showSecondInstanceAlert();
