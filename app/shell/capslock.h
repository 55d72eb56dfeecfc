#pragma once

#include <QString>

// Whether Caps Lock is on, for the "Caps Lock is ON" hints of the password
// fields. The keyboard's own lock state where the desktop tells it; otherwise
// guessed from the last character of the text just typed (a letter comes out
// in the other case than Shift asks for when Caps Lock is on). previous is
// returned when neither tells (the last character has no case). GUI thread.
bool capsLockOn(const QString &typedText, bool previous);
