#pragma once

#include <QObject>
#include <QString>

#include "records/enginemetatypes.h"

// What a sign-in leaves behind: who asked for it (the sign-in dialog or
// the preferences), which error signal its failure takes, and the signed-in
// account's video permissions. GUI thread.
class SignInArea : public QObject {
  Q_OBJECT
 public:
  // The failure of a sign-in the server did not answer in time.
  static constexpr char kNoAnswerText[] = "The server did not answer. Please try to sign in again later.";

  explicit SignInArea(QObject *parent);

  // A sign-in starts; preferencesLogin: the preferences asked for it.
  void startSignIn(bool preferencesLogin) { m_preferencesLogin = preferencesLogin; }
  // Takes the signed-in account's permissions; the background replacement
  // also needs the segmentation model beside the program.
  void takePermissions(const ConferenceInfo &account);
  bool isVideoAllowed() const { return m_videoAllowed; }
  bool isBackgroundReplacementEnabled() const { return m_backgroundReplacementAllowed; }
  // The sign-in failed: the error goes to whoever asked for it.
  void OnLoginFailed(QString errorString);

 signals:
  void sig_getAccountsError(QString errorText);
  void sig_getAccountsErrorPref(QString errorText);

 private:
  bool m_preferencesLogin = false;
  bool m_videoAllowed = false;
  bool m_backgroundReplacementAllowed = false;
};
