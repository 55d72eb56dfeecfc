#pragma once

#include <QObject>

namespace Platform {

// A global hook on the pointer: reports what the mouse does anywhere on the
// desktop, not just over the program's windows. Lives on the GUI thread and
// emits there. Removing the hook is deleting the object.
class MouseHook : public QObject {
  Q_OBJECT
 public:
  enum Action { Move, LeftDown, LeftUp };
  Q_ENUM(Action)

  explicit MouseHook(QObject *parent = nullptr);

 signals:
  void sig_mouseEvent(Platform::MouseHook::Action action);
};

}  // namespace Platform
