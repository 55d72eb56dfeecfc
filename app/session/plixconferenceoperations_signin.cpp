// Sign-in: account details, single sign-on lookup and token validation,
// password recovery. Passwords, hashes and tokens never reach a log line.

#include "session/operationrequest.h"
#include "session/plixconferenceoperations.h"
#include "shell/networkinterface.h"
#include "shell/writelog.h"

namespace {

using OperationRequest::isHttpSuccess;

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

void PlixConferenceOperations::getAccountDetails(QString userName, QString passwordHash, QString token) {
  startOperation(
      "PlixConferenceOperations::getAccountDetails", m_restApi, m_watcherGetAccountDetails, [&](MeetingInterface *api) {
        return api->startGetAccountDetails(userName.toStdString(), passwordHash.toStdString(), token.toStdString(),
                                           CallbackInfo_s(),
                                           Completion(this, &PlixConferenceOperations::OnComplete_GetAccountDetails));
      });
}

void PlixConferenceOperations::OnComplete_GetAccountDetails() {
  takeRecord(takeResult(m_watcherGetAccountDetails));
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
  startOperation("PlixConferenceOperations::getIDPInfo", m_restApi, m_watcherGetIDPInfo, [&](MeetingInterface *api) {
    return api->startGetIDPInfo(email.toStdString(), CallbackInfo_s(),
                                Completion(this, &PlixConferenceOperations::OnComplete_GetIDPInfo));
  });
}

// The single sign-on answers go to their dialogs whatever their status, once
// the server has answered properly.
bool PlixConferenceOperations::isSingleSignOnAnswer(const char *completion, const ServerResponse &response) {
  const std::string function = std::string("PlixConferenceOperations::") + completion;
  writeLog(LOG_SEVERITY_INFO, __FILE__, function.c_str(), __LINE__, "%s HTTP_Response_Code %d %d", completion,
           response.httpStatus, response.status);
  if (isHttpSuccess(response.httpStatus)) return true;
  checkServerResponseError(response);
  return false;
}

void PlixConferenceOperations::OnComplete_GetIDPInfo() {
  const IDPResponse response = *takeResult(m_watcherGetIDPInfo);
  if (isSingleSignOnAnswer("OnComplete_GetIDPInfo", response.response)) emit sig_IDPInfoReceived(response);
}

void PlixConferenceOperations::validateIDPToken(QString token, QString identityProvider) {
  if (!m_restApi) getRestAPIHandle();
  startOperation(
      "PlixConferenceOperations::validateIDPToken", m_restApi, m_watcherValidateIDPToken, [&](MeetingInterface *api) {
        return api->startValidateIDPToken(token.toStdString(), identityProvider.toStdString(), CallbackInfo_s(),
                                          Completion(this, &PlixConferenceOperations::OnComplete_ValidateIDPToken));
      });
}

void PlixConferenceOperations::OnComplete_ValidateIDPToken() {
  const SSOUser user = *takeResult(m_watcherValidateIDPToken);
  if (isSingleSignOnAnswer("OnComplete_ValidateIDPToken", user.response)) emit sig_ValidateIDPToken(user);
}

void PlixConferenceOperations::recoverPasswordfromUsername(QString userName) {
  if (!m_restApi) getRestAPIHandle();
  startOperation("PlixConferenceOperations::recoverPasswordfromUsername", m_restApi, m_watcherRecoverPassword,
                 [&](MeetingInterface *api) {
                   return api->startRecoverPasswordfromUsername(
                       userName.toStdString(), CallbackInfo_s(),
                       Completion(this, &PlixConferenceOperations::OnComplete_RecoverPasswordfromUsername));
                 });
}

void PlixConferenceOperations::OnComplete_RecoverPasswordfromUsername() {
  emit sig_RecoverPasswordfromUsername(*takeResult(m_watcherRecoverPassword));
}
