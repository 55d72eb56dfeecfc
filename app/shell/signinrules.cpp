/*
 * Screens a user name and password and derives the credential from them. check() stops at the
 * first broken rule and flags the fields concerned, while credential() does no checking of its
 * own.
 */
#include "shell/signinrules.h"

#include <QRegularExpression>

#include "shell/keyderivation.h"

namespace SignInRules {

const char kEmptyFields[] = "Username and/or Password cannot be Empty";
const char kInvalidCredentials[] = "Invalid Username and/or Password";

Problem check(const QString &userName, const QString &password) {
  Problem problem;
  if (userName.isEmpty()) {
    problem = {kEmptyFields, true, password.isEmpty()};
  } else if (password.isEmpty()) {
    problem = {kEmptyFields, false, true};
  } else if (userName.size() > kMaxUserNameLength) {
    problem = {"User Name maximum character limit exceeded [max 320 char].", true, false};
  } else if (password.size() > kMaxPasswordLength) {
    problem = {"Password maximum character limit exceeded [max 20 char]. ", false, true};
  } else if (!isValidUserName(userName)) {
    problem = {kInvalidCredentials, true, false};
  }
  return problem;
}

bool isValidUserName(const QString &userName) {
  static const QRegularExpression pattern("^([A-Za-z0-9_\\-\\.\\`\\'])+\\@([A-Za-z0-9_\\-\\.])+\\.([A-Za-z]{2,16})$",
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern.match(userName).hasMatch();
}

QString credential(const QString &userName, const QString &password) {
  return QString::fromStdString(
      KeyDerivation::hashPassword(userName.toLower().trimmed().toStdString(), password.toStdString()));
}

}  // namespace SignInRules
