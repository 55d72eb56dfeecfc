#pragma once

class QObject;

// Cuts every connection from the window's child objects (at any depth) to
// the window. A window's destructor calls it first: while the base class
// tears the window down, its children still emit (a field that has the
// keyboard focus finishes its editing as the window hides), and no slot
// may run on a window that is half destroyed. GUI thread.
void disconnectChildrenFrom(QObject *window);
