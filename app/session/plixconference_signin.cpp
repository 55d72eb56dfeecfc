// Sign-in and sign-out.

#include "audio/pjsipwrapper.h"
#include "session/computeraudioarea.h"
#include "session/plixconference.h"
#include "session/plixconferenceoperations.h"
#include "session/proxyarea.h"
#include "session/signinarea.h"
#include "shell/writelog.h"

// Carries the user from sign-in to meeting and out again. login resets the state of the previous
// session and requests the account details; their arrival starts the meeting, or first asks for a
// billing code. Signing out removes the user from the meeting before the meeting is ended, and
// m_signingOut tells that removal from an ordinary one.
void PlixConference::login(QString userName, QString passwordHash, QString token, bool preferencesLogin) {
  m_operations->getRestAPIHandle();
  m_signIn->startSignIn(preferencesLogin);
  m_inMeeting = false;
  // Raised before the request goes out; a failed login, a REST or connectivity error and a
  // completed removal lower it again.
  m_requestInProgress = true;
  m_proxy->forgetDeclinedPrompt();
  // A billing code belongs to the sign-in it was entered for.
  m_billingCode.clear();
  m_operations->getAccountDetails(userName, passwordHash, token);
}

void PlixConference::loginWithIdentityProvider(QString identityProviderId) {
  emit sig_displayWebView(identityProviderId);
}

void PlixConference::getIDPInfo(QString email) { m_operations->getIDPInfo(email); }

void PlixConference::validateIDPToken(QString token, QString identityProvider) {
  m_operations->validateIDPToken(token, identityProvider);
}

void PlixConference::recoverPasswordfromUsername(QString userName) {
  m_operations->recoverPasswordfromUsername(userName);
}

void PlixConference::OnComplete_GetAccountDetails(pConferenceInfo pInfo) {
  m_audio->attachWrapper(PjsipWrapper::getInstance(), *pInfo, m_operations->getSelfParticipantId());
  emit sig_getAccountsSuccess(QString::fromStdString(pInfo->user.signInName));
  // With a code required the meeting does not start here: updateBillingCode stores the code and
  // then makes the same startConferenceMeeting call.
  if (pInfo->accountSetting.billingCodeRequired)
    emit sig_BillingCodeRequired();
  else
    m_operations->startConferenceMeeting();
  m_signIn->takePermissions(*pInfo);
}

bool PlixConference::isVideoAllowed() const { return m_signIn->isVideoAllowed(); }

bool PlixConference::isBackgroundReplacementEnabled() const { return m_signIn->isBackgroundReplacementEnabled(); }

void PlixConference::OnLoginFailed(QString errorString) {
  m_inMeeting = false;
  m_requestInProgress = false;
  m_signIn->OnLoginFailed(errorString);
}

void PlixConference::OnComplete_IDPInfoReceived(IDPResponse response) { emit sig_idpInfoReceived(response); }

void PlixConference::OnComplete_ValidateIDPToken(SSOUser user) { emit sig_validateIDPToken(user); }

void PlixConference::OnComplete_RecoverPasswordfromUsername(ServerResponse response) {
  emit sig_passwordLinkcomplete(response);
}

void PlixConference::logoutUser() {
  m_operations->setSigningOut();
  // Set before removeUser, because OnComplete_RemoveUserFromConference reads it to choose between
  // ending the meeting and just reporting the removal.
  m_signingOut = true;
  TRACE_LOG(LOG_SEVERITY_INFO, "Logout");
  // On false the meeting is ended at once; on true that is left to
  // OnComplete_RemoveUserFromConference.
  if (!removeUser()) endMeetingForSignOut();
}

void PlixConference::OnComplete_RemoveUserFromConference() {
  if (m_signingOut) {
    endMeetingForSignOut();
    return;
  }
  m_inMeeting = false;
  m_requestInProgress = false;
  emit sig_removedUser();
}

void PlixConference::endMeetingForSignOut() {
  // Computer audio is switched off before the meeting it belongs to is ended.
  m_audio->setVoipEnabled(false);
  endConferenceMeeting();
}
