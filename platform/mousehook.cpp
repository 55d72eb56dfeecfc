#include "platform/mousehook.h"

namespace Platform {

MouseHook::MouseHook(QObject *parent) : QObject(parent) {
  qRegisterMetaType<MouseHook::Action>();  // for queued connections and signal spies
}

}  // namespace Platform
