/*
 * Keeps one process-wide factory, empty until set, and creates dialogs through it.
 */
#include "home/preferenceswindow.h"

PreferencesWindow::Factory &PreferencesWindow::factory() {
  static Factory instance;
  return instance;
}

PreferencesWindow *PreferencesWindow::create(QWidget *parent) {
  return factory() ? factory()(parent) : nullptr;
}
