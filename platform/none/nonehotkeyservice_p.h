#pragma once

#include <QByteArray>

#include "platform/hotkeyservice.h"

namespace Platform {

// Hot keys where the window system offers none (Wayland, offscreen, no
// display): says once that they are unavailable and refuses every
// registration. Shortcuts keep Qt's own key and modifier values as their
// native form, so a hot key keeps its shortcut.
class NoneHotKeyService : public HotKeyService {
  Q_OBJECT
 public:
  NoneHotKeyService(const QByteArray &reason, QObject *parent);

  bool isAvailable() const override;
  bool nativeKeycode(int qtKey, quint32 *code) override;
  quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) override;
  bool registerHotKey(quint32 code, quint32 modifiers, QString *error) override;
  bool unregisterHotKey(quint32 code, quint32 modifiers, QString *error) override;

 private:
  bool refuse(QString *error) const;

  const QByteArray m_reason;
};

}  // namespace Platform
