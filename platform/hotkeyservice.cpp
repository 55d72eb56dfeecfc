/*
 * Hands the parent to QObject, which deletes the service with it.
 */
#include "platform/hotkeyservice.h"

namespace Platform {

HotKeyService::HotKeyService(QObject *parent) : QObject(parent) {}

}  // namespace Platform
