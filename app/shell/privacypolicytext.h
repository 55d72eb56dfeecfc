#pragma once

#include <QString>

// The built-in privacy policy that the program and the crash report support
// program show: plain text in paragraphs. Any thread.
QString privacyPolicyText();
