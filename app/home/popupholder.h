#pragma once

#include <QPointer>
#include <QWidget>

// A window keeps each pop-up it shows (alert, drop-down, toast) in a
// QPointer, so that a pop-up deleted elsewhere (one that deletes itself on
// close, or by its parent) leaves a null pointer and never a dangling one.
// Dismissing hides the pop-up, schedules its deletion and forgets it; a null
// holder is skipped. GUI thread.
template <class Popup>
void dismissPopup(QPointer<Popup> &popup) {
  if (popup) {
    popup->setHidden(true);
    popup->deleteLater();
  }
  popup.clear();
}
