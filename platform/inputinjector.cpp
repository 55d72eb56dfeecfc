#include "platform/inputinjector.h"

#include <QGuiApplication>
#include <memory>

#include "platform/platformlog.h"
#include "platform/x11/x11inputinjector_p.h"

namespace Platform {

namespace {

class NoneInputInjector : public InputInjector {
 public:
  explicit NoneInputInjector(QByteArray reason) : m_reason(std::move(reason)) {}
  bool isAvailable() const override { return false; }
  QByteArray unavailableReason() const override { return m_reason; }
  void key(uint32_t, bool) override {}
  void button(int, bool) override {}
  void moveTo(int, int) override {}

 private:
  QByteArray m_reason;
};

std::unique_ptr<InputInjector> chooseInjector() {
  QByteArray reason;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    reason = "no X11 display";
  } else if (std::unique_ptr<InputInjector> x11 = X11InputInjector::open(&reason)) {
    PLATFORM_LOG(2, "Input injection: XTest on display %s", qgetenv("DISPLAY").constData());
    return x11;
  }
  PLATFORM_LOG(2, "Input injection: none (%s)", reason.constData());
  return std::make_unique<NoneInputInjector>(reason);
}

}  // namespace

InputInjector *inputInjector() {
  // Later changes to DISPLAY have no effect. The static keeps ownership, so callers must not
  // delete the pointer.
  static const std::unique_ptr<InputInjector> chosen = chooseInjector();
  return chosen.get();
}

}  // namespace Platform
