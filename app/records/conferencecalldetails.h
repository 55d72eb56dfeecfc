#pragma once

#include <QMetaType>
#include <QString>

// The meeting's custom information as the program keeps it and the windows
// read it (the engine's form is MeetingCustomInfo_s). Carried by value.
struct ConferenceCallDetails {
  int passwordFlag = 0;
  QString password;  // the meeting password in the clear; never logged
  int customInfoFlag = 0;
  // The custom conference-call text: the invitation shows it in place of the
  // dial-in details.
  QString customInfo;
  QString thirdText;
  int firstSetting = 0;
  int secondSetting = 0;  // the participant panel reads it as a flag
  int tollFreeDisplay = 0;  // non-zero: the dial-in dialog shows the toll-free number
};

Q_DECLARE_METATYPE(ConferenceCallDetails)
