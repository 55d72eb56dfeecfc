#pragma once

#include <QList>

#include "shell/monitordetails.h"

// The list of display monitors the program numbers its monitors by (a
// monitor's number is its index here), rebuilt from the system at every
// request.
namespace MonitorList {

// One record per Qt screen, named from the window system's monitors (on X11
// the RandR monitor of the same name: its EDID name, else the connector name,
// with the connector name as device id; a screen the window system does not
// know keeps its own name with every character but letters, digits and white
// space removed), ordered by device id. GUI thread.
QList<MonitorDetails> build();

}  // namespace MonitorList
