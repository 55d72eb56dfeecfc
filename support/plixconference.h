#pragma once

#include <QFutureWatcher>
#include <QMetaType>
#include <QObject>
#include <QString>

#include "engine/quorvantis_abi.h"

Q_DECLARE_METATYPE(ServerResponse *)

class MeetingInterface;

// Starts the support program's engine calls and turns their results into
// signals: the REST handle built from the configuration and the network
// settings, the sign-in and the crash-log upload. GUI thread.
class PlixConferenceOperations : public QObject {
  Q_OBJECT
 public:
  explicit PlixConferenceOperations(QObject *parent);

  MeetingInterface *binding() const { return m_meetingInterface; }

  // Opens the REST handle on "WebConferenceURL" with the current proxy.
  void getRestAPIHandle();
  bool ScreenShareLoggingStart(int severity, const QString &logFilePath);
  void getAccountDetails(QString userName, QString credential);
  void uploadCrashLog(QString zipPath, QString description);

 signals:
  void sig_AccountDetailReceived(ConferenceInfo *record);
  // "Invalid Username and/or Password" for HTTP 401, else "Login Failed".
  void sig_AccountDetailFailed(QString text);
  // The engine's answer, unjudged; null when the engine could not be asked.
  void sig_UploadCrashLog(ServerResponse *result);

 private slots:
  void OnComplete_GetAccountDetails();
  void OnComplete_UploadCrashLog();

 private:
  MeetingInterface *m_meetingInterface;
  QFutureWatcher<ConferenceInfo *> *m_signInWatcher = nullptr;
  QFutureWatcher<ServerResponse *> *m_uploadWatcher = nullptr;
};

// The support program's session facade, a singleton created on first use
// (GUI thread) and kept until the process ends. Creating it loads the
// engine, starts the support program's own daily trace log
// ("PlixConferenceSupport_M_D_YYYY.log" in the log folder) and opens the
// REST handle. It signs in, uploads, answers the engine's proxy prompts with
// the proxy sign-in dialog and hands changes of the system proxy to the
// engine. GUI thread.
class PlixConference : public QObject {
  Q_OBJECT
 public:
  static PlixConference *getInstance();

  // Whether the engine is there with everything a report needs; without it
  // login() and uploadCrashLog() only report failure (from the event loop
  // for login()).
  bool canSend() const;
  // In the silent mode the proxy dialog is shown at most once from now on.
  void setSilentMode(bool silent) {
    m_silent = silent;
    m_proxyPrompts = 0;
  }

  void login(QString userName, QString credential);
  void uploadCrashLog(QString zipPath, QString description);

  // A successful upload: HTTP 200 with status 1.
  static bool uploadSucceeded(const ServerResponse *result);

 signals:
  void sig_getAccountDetailsCompleted();
  void sig_loginError(QString text);
  void sig_crashLogSent(ServerResponse *result);

 public slots:
  void OnComplete_GetAccountDetails(ConferenceInfo *record);
  void OnComplete_UploadCrashLog(ServerResponse *result);
  void OnLoginFailed(QString text);
  // The system proxy changed: the engine gets the proxy now in use.
  void on_ProxyChanged();

 private:
  PlixConference();
  // The proxy dialog over the active window; true when it took credentials.
  bool on_ProxyError();

  PlixConferenceOperations *m_operations;
  bool m_silent = false;
  int m_proxyPrompts = 0;
};
