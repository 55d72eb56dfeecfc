/*
 * Walks an object's descendants and drops their connections to that object.
 */
#include "shell/windowteardown.h"

#include <QObject>

void disconnectChildrenFrom(QObject *window) {
  for (QObject *child : window->findChildren<QObject *>()) QObject::disconnect(child, nullptr, window, nullptr);
}
