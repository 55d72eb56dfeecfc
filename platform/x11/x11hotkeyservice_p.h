#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <cstdint>
#include <memory>

#include "platform/hotkeyservice.h"

class QSocketNotifier;
struct _XCBKeySymbols;

namespace Platform {

class X11Connection;

// Hot keys on X11: passive key grabs on the root window, taken on a
// connection of the service's own, which then receives the grabbed key
// presses. Each combination is grabbed with and without Caps Lock and Num
// Lock, since the X server matches the modifier mask exactly. GUI thread.
class X11HotKeyService : public HotKeyService {
  Q_OBJECT
 public:
  // Null, with the reason in *error, when the X server cannot be reached.
  static X11HotKeyService *create(QObject *parent, QByteArray *error);
  ~X11HotKeyService() override;

  bool isAvailable() const override;
  bool nativeKeycode(int qtKey, quint32 *code) override;
  quint32 nativeModifiers(Qt::KeyboardModifiers modifiers) override;
  bool registerHotKey(quint32 code, quint32 modifiers, QString *error) override;
  bool unregisterHotKey(quint32 code, quint32 modifiers, QString *error) override;

 private:
  X11HotKeyService(std::unique_ptr<X11Connection> connection, QObject *parent);
  uint16_t numLockMask();
  void ungrab(uint8_t code, const QVector<uint16_t> &masks);
  void readEventsLater();
  void readEvents();
  void keyPressed(uint8_t code, uint16_t state);

  std::unique_ptr<X11Connection> m_x11;
  _XCBKeySymbols *m_keySymbols;
  QSocketNotifier *m_notifier;
  // Registered combination (code << 32 | modifiers) -> the modifier masks
  // grabbed for it.
  QHash<quint64, QVector<uint16_t>> m_grabs;
};

}  // namespace Platform
