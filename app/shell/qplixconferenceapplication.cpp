#include "shell/qplixconferenceapplication.h"

#include <QDebug>

#include <exception>
#include <typeinfo>

QPlixConferenceApplication::QPlixConferenceApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QPlixConferenceApplication::notify(QObject *receiver, QEvent *event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception &error) {
    qDebug("Error %s sending event %s to object %s (%s)", error.what(), typeid(*event).name(),
           qPrintable(receiver->objectName()), typeid(*receiver).name());
  } catch (...) {
    qDebug("Error <unknown> sending event %s to object %s (%s)", typeid(*event).name(),
           qPrintable(receiver->objectName()), typeid(*receiver).name());
  }
  return false;
}
