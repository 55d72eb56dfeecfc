#pragma once

#include <QByteArray>
#include <QRect>

// Monitors of the test's X server defined the way a display tool does
// (xrandr --setmonitor, --delmonitor): parts of its one screen. Each call
// opens its own connection and returns once the server has carried it out.
// The server must run without resets (the test runner's Xvfb does), or the
// monitors go with the last client.
namespace RandrMonitors {

// Defines the monitor name over area, in root pixels (false when a monitor
// of that name exists: the server redefines none). With
// takeOutput it takes the screen's first output, whose automatic monitor
// then goes away; without, it has no output.
bool set(const QByteArray &name, const QRect &area, bool takeOutput);
// Shows the screen's first output over area, in root pixels, inside the
// screen's size: a display mode of the area's size is made for it. Qt's
// screen for that output then lies there.
bool placeOutput(const QRect &area);
// Deletes the monitor; once no monitor holds the output, its automatic
// monitor is back.
bool remove(const QByteArray &name);

}  // namespace RandrMonitors
