// Sign-in: account details, single sign-on lookup and token validation,
// password recovery. Passwords, hashes and tokens never reach a log line.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "session/signinarea.h"
#include "session/tracemethod.h"
#include "shell/networkinterface.h"
#include "shell/writelog.h"

namespace {

using OperationRequest::isHttpSuccess;

// What the windows of single sign-on and password recovery are given for a
// request the server did not answer in time: no HTTP status (no answer),
// the no-answer text as the message.
ServerResponse unansweredResponse() {
  ServerResponse response;
  response.message = SignInArea::kNoAnswerText;
  return response;
}

bool isAccountAccepted(const ConferenceInfo &account) {
  return isHttpSuccess(account.response.httpStatus) && account.response.status == 1 && account.productEnabled;
}

// The text of a refused or failed account sign-in.
QString accountDetailsFailure(const ConferenceInfo &account) {
  const ServerResponse &response = account.response;
  if (isHttpSuccess(response.httpStatus)) {
    if (response.status != 1) return QString::fromStdString(response.message);
    return QStringLiteral("Plix Conference is not enabled for this user");
  }
  if (response.httpStatus == 401) return QStringLiteral("Invalid Username and/or Password");
  if (response.httpStatus == 0 && !NetworkInterface::getInstance()->isNetworkAvailable()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Unable to connect to the Internet.");
    return QStringLiteral("Unable to connect to the Internet.");
  }
  return QStringLiteral("Login Failed");
}

}  // namespace

// A sign-in starts a new road into a meeting: a join that an earlier road
// left behind (its leaving failed at the server) must not make this road's
// meeting details look like answers to a meeting already joined.
void PlixConferenceOperations::getAccountDetails(QString userName, QString passwordHash, QString token) {
  m_joined = false;
  m_getAccountDetails.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::GetAccountDetails, done, userName.toStdString(), passwordHash.toStdString(),
                      token.toStdString(), CallbackInfo_s());
  });
}

// The sign-in fails; an answer that still comes belongs to no sign-in, and
// the user may sign in again at once.
void PlixConferenceOperations::signInUnanswered() {
  emit sig_LoginApiError(QString::fromLatin1(SignInArea::kNoAnswerText));
}

void PlixConferenceOperations::OnComplete_GetAccountDetails(ConferenceInfo *result) {
  takeRecord(result);
  if (!m_currentInfo) {
    emit sig_LoginApiError(QStringLiteral("Login Failed"));
    return;
  }
  if (isAccountAccepted(*m_currentInfo))
    emit sig_AccountDetailReceived(m_currentInfo);
  else
    emit sig_LoginApiError(accountDetailsFailure(*m_currentInfo));
}

void PlixConferenceOperations::getIDPInfo(QString email) {
  if (!m_restApi) getRestAPIHandle();
  m_getIDPInfo.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::GetIDPInfo, done, email.toStdString(), CallbackInfo_s());
  });
}

// The single sign-on answers go to their dialogs whatever their status, once
// the server has answered properly.
bool PlixConferenceOperations::isSingleSignOnAnswer(const char *prettyFunction, const ServerResponse &response) {
  writeTrace(LOG_SEVERITY_INFO, __FILE__, prettyFunction, __LINE__, "%s HTTP_Response_Code %d %d",
             TraceMethod(prettyFunction).name(), response.httpStatus, response.status);
  if (isHttpSuccess(response.httpStatus)) return true;
  checkServerResponseError(response);
  return false;
}

void PlixConferenceOperations::OnComplete_GetIDPInfo(IDPResponse *result) {
  const IDPResponse response = *result;
  if (isSingleSignOnAnswer(__PRETTY_FUNCTION__, response.response)) emit sig_IDPInfoReceived(response);
}

void PlixConferenceOperations::identityProviderUnanswered() {
  IDPResponse response;
  response.response = unansweredResponse();
  emit sig_IDPInfoReceived(response);
}

void PlixConferenceOperations::validateIDPToken(QString token, QString identityProvider) {
  if (!m_restApi) getRestAPIHandle();
  m_validateIDPToken.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::ValidateIDPToken, done, token.toStdString(), identityProvider.toStdString(),
                      CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_ValidateIDPToken(SSOUser *result) {
  const SSOUser user = *result;
  if (isSingleSignOnAnswer(__PRETTY_FUNCTION__, user.response)) emit sig_ValidateIDPToken(user);
}

// A page being polled asks again at its next tick; a launch's only
// validation ends with the no-answer text.
void PlixConferenceOperations::tokenValidationUnanswered() {
  SSOUser user;
  user.response = unansweredResponse();
  emit sig_ValidateIDPToken(user);
}

void PlixConferenceOperations::recoverPasswordfromUsername(QString userName) {
  if (!m_restApi) getRestAPIHandle();
  m_recoverPassword.start(__PRETTY_FUNCTION__, m_restApi, [&](MeetingInterface *api, Completion done) {
    return api->start(&MeetingInterface::RecoverPasswordfromUsername, done, userName.toStdString(), CallbackInfo_s());
  });
}

void PlixConferenceOperations::OnComplete_RecoverPasswordfromUsername(ServerResponse *result) {
  emit sig_RecoverPasswordfromUsername(*result);
}

void PlixConferenceOperations::passwordRecoveryUnanswered() {
  emit sig_RecoverPasswordfromUsername(unansweredResponse());
}
