#include "platform/mousehook.h"

namespace Platform {

MouseHook::MouseHook(QObject *parent) : QObject(parent) {}

}  // namespace Platform
