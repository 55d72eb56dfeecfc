/*
 * Routes a failed sign-in to one of two error signals, by the flag startSignIn() set last, and
 * keeps the account's video permissions.
 */
#include "session/signinarea.h"

#include "shell/backgroundmodel.h"
#include "shell/writelog.h"

SignInArea::SignInArea(QObject *parent) : QObject(parent) {}

void SignInArea::takePermissions(const ConferenceInfo &account) {
  m_videoAllowed = account.videoAllowed;
  // The model is looked for only here; one added later counts from the next call.
  m_backgroundReplacementAllowed = account.backgroundReplacementAllowed && BackgroundModel::isAvailable();
}

void SignInArea::OnLoginFailed(QString errorString) {
  TRACE_LOG(LOG_SEVERITY_ERROR, "Login Failed [%s]", errorString.toUtf8().constData());
  if (m_preferencesLogin)
    emit sig_getAccountsErrorPref(errorString);
  else
    emit sig_getAccountsError(errorString);
}
