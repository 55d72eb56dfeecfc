#pragma once

#include <QMetaType>

// What the computer-audio settings dialog asks for when it closes.
enum eConnectAction {
  eConnectStartCall = 0,     // start the call with the chosen devices
  eConnectApplyDevices = 1,  // apply the chosen devices to the running call
};

Q_DECLARE_METATYPE(eConnectAction)
