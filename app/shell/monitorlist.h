#pragma once

#include <QList>

#include "shell/monitordetails.h"

// The list of display monitors the program numbers its monitors by (a
// monitor's number is its index here), rebuilt from the system at every
// request.
namespace MonitorList {

// One record per monitor of the window system (on X11 the RandR 1.5
// monitors, which can divide one screen: the monitor's name is its device
// id, its EDID name, else that name, its display name; its screen name is
// the Qt screen that holds it), in orderedByDeviceId()'s order. Where the
// window system keeps no monitor list, one record per Qt screen in the
// application's screen order, with the screen's name less every character
// but letters, digits and white space as display name and device id. GUI
// thread.
QList<MonitorDetails> build();

// The window system's monitor records in the program's order: ascending
// device ids (compared code unit by code unit), the first record of each
// device id. Any thread.
QList<MonitorDetails> orderedByDeviceId(QList<MonitorDetails> records);

}  // namespace MonitorList
