#pragma once

#include <QKeySequence>
#include <QObject>

// A global hot key. Global hot keys are not available yet: a hot key keeps
// its shortcut, stays unregistered and never fires; its creation logs that.
// GUI thread.
class QHotkey : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool registered READ isRegistered NOTIFY registeredChanged)

 public:
  QHotkey(const QKeySequence &shortcut, bool autoRegister = false, QObject *parent = nullptr);

  bool isRegistered() const { return registered; }
  QKeySequence shortcut() const { return keySequence; }

 signals:
  void activated();
  void registeredChanged(bool registered);

 private:
  QKeySequence keySequence;
  bool registered = false;
};
