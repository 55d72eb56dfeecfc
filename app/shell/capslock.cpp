/*
 * Asks the window system first and otherwise weighs the last typed letter's case against Shift.
 */
#include "shell/capslock.h"

#include <QGuiApplication>

#include "platform/windowsystem.h"

bool capsLockOn(const QString &typedText, bool previous) {
  if (const std::optional<bool> locked = Platform::windowSystem()->capsLockOn()) return *locked;
  if (typedText.isEmpty()) return previous;
  const QChar last = typedText.back();
  if (!last.isLetter() || last.isLower() == last.isUpper()) return previous;
  const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
  // 'A' without Shift gives true != false: on; with Shift, off.
  return last.isUpper() != shift;
}
