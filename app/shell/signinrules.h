#pragma once

#include <QString>

// What the sign-in windows check before they send anything, and the
// credential they send in place of the password. Any thread.
namespace SignInRules {

constexpr int kMaxUserNameLength = 320;
constexpr int kMaxPasswordLength = 20;
extern const char kEmptyFields[];          // "Username and/or Password cannot be Empty"
extern const char kInvalidCredentials[];  // "Invalid Username and/or Password"

// The first rule broken, with the fields it concerns; no text when none.
struct Problem {
  QString text;
  bool userName = false;
  bool password = false;
};

// Checks the user name (lower-cased and trimmed) and the password (trimmed)
// in the sign-in window's order: both given, their lengths, the user name an
// e-mail address.
Problem check(const QString &userName, const QString &password);
// Whether the whole text is an e-mail address as the service takes it.
bool isValidUserName(const QString &userName);
// The credential sent for the user name and the password: PBKDF2-HMAC-SHA1
// of the password salted with the lower-cased, trimmed name, 1000 rounds,
// 16 bytes as 32 upper-case hexadecimal digits.
QString credential(const QString &userName, const QString &password);

}  // namespace SignInRules
