/*
 * Wraps event delivery in a catch-all, so that an exception thrown by a handler ends in one debug
 * line naming the error, the event's type and the receiver, and does not unwind into the event
 * loop.
 */
#include "shell/qplixconferenceapplication.h"

#include <QDebug>

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// The readable name of an object's dynamic type ("QMouseEvent", not the
// compiler's encoded form).
template <typename T>
QByteArray dynamicTypeName(const T &object) {
  const char *encoded = typeid(object).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it is released with free, not delete.
  std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(encoded, nullptr, nullptr, &status), &std::free);
  // When demangling fails, status is non-zero and the encoded name is used instead.
  return status == 0 && readable ? QByteArray(readable.get()) : QByteArray(encoded);
}

}  // namespace

QPlixConferenceApplication::QPlixConferenceApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QPlixConferenceApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &error) {
    qDebug("Error %s sending event %s to object %s (%s)", error.what(), dynamicTypeName(*event).constData(),
           qPrintable(receiver->objectName()), dynamicTypeName(*receiver).constData());
  } catch (...) {
    qDebug("Error <unknown> sending event %s to object %s (%s)", dynamicTypeName(*event).constData(),
           qPrintable(receiver->objectName()), dynamicTypeName(*receiver).constData());
  }
  return false;
}
