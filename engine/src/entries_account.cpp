// Sign-in, single sign-on, password recovery and video access.

#include "engine.h"
#include "engine/quorvantis_entrypoints.h"
#include "service.h"

using namespace qv;

// The lambda may capture the arguments by reference because serve() runs it before returning.
// signIn() is given the handle as well, so the sign-in can be tied to it. The caller must not free
// the returned record, which gives way after eight later results of this entry point on the
// handle.
ConferenceInfo *GetAccountDetails(int handle, const std::string &userName, const std::string &passwordHash,
                                  const std::string &token, void *, void *) {
  return serve<ConferenceInfo>("GetAccountDetails", handle, {userName, passwordHash, token},
                               [&](ConferenceInfo &result, Handle &h) {
                                 engine().service().signIn(h, userName, passwordHash, token, result);
                               });
}

// The answer depends on the email alone, so the handle only serves for admission.
IDPResponse *GetIDPInfo(int handle, const std::string &email, void *, void *) {
  return serve<IDPResponse>("GetIDPInfo", handle, {email}, [&](IDPResponse &result, Handle &) {
    engine().service().identityProvider(email, result);
  });
}

SSOUser *ValidateIDPToken(int handle, const std::string &token, const std::string &identityProvider, void *,
                          void *) {
  // A scripted answer naming a user stands for the provider's page having
  // signed that user in, so the token then signs in as well.
  return serve<SSOUser>(
      "ValidateIDPToken", handle, {token, identityProvider},
      [&](SSOUser &result, Handle &) { engine().service().validateToken(token, identityProvider, result); },
      [&](const ScriptedAnswer &answer) {
        // An answer without a user name still fills the returned record, but the token is not
        // registered with the service.
        if (answer.ssoUser && !answer.ssoUser->user.empty())
          engine().service().acceptToken(token, answer.ssoUser->user);
      });
}

ServerResponse *RecoverPasswordfromUsername(int handle, const std::string &userName, void *, void *) {
  return serve<ServerResponse>("RecoverPasswordfromUsername", handle, {userName},
                               [&](ServerResponse &result, Handle &) {
                                 engine().service().recoverPassword(userName, result);
                               });
}

ServerResponse *RequestVideoAccess(int handle, const std::string &accountUserName, void *, void *) {
  return serve<ServerResponse>("RequestVideoAccess", handle, {accountUserName},
                               [&](ServerResponse &result, Handle &) {
                                 // serve() has already set HTTP 200 and status 1, so a non-empty
                                 // name needs no work. An empty one keeps HTTP 200 and gets status
                                 // 9: the request got through, but its content was refused.
                                 if (accountUserName.empty()) setResponse(result, 200, 9, "Invalid Username");
                               });
}
