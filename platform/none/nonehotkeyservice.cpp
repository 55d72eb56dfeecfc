/*
 * Stands in for hot keys by translating keys and modifiers to themselves and refusing each
 * registration with the reason given at construction.
 */
#include "platform/none/nonehotkeyservice_p.h"

#include "platform/platformlog.h"

namespace Platform {

NoneHotKeyService::NoneHotKeyService(const QByteArray &reason, QObject *parent)
    : HotKeyService(parent), m_reason(reason) {
  // The log remembers the feature name process-wide, so further instances add no line.
  logUnavailableOnce("Global hot key registration", m_reason.constData());
}

bool NoneHotKeyService::isAvailable() const { return false; }

// Succeeds with Qt's value unchanged, so translating a shortcut does not fail even though
// registering it will.
bool NoneHotKeyService::nativeKeycode(int qtKey, quint32 *code) {
  *code = quint32(qtKey);
  return true;
}

quint32 NoneHotKeyService::nativeModifiers(Qt::KeyboardModifiers modifiers) {
  return quint32(modifiers);
}

bool NoneHotKeyService::registerHotKey(quint32, quint32, QString *error) { return refuse(error); }

bool NoneHotKeyService::unregisterHotKey(quint32, quint32, QString *error) { return refuse(error); }

bool NoneHotKeyService::refuse(QString *error) const {
  *error = QStringLiteral("global hot keys are unavailable: ") + QString::fromUtf8(m_reason);
  return false;
}

}  // namespace Platform
