/*
 * Keeps one set of callbacks, created at first use, and tests each before calling it, because
 * calling an empty std::function throws.
 */
#include "home/shareddialogservices.h"

SharedDialogServices &SharedDialogServices::instance() {
  static SharedDialogServices services;
  return services;
}

void SharedDialogServices::place(QWidget *dialog) const {
  if (placeDialog) placeDialog(dialog);
}

bool SharedDialogServices::screenShareActive() const { return isScreenShareActive && isScreenShareActive(); }
