/*
 * Keeps the notices in one list, newest first, and derives their places from it: show() puts a
 * notice in front and restack() moves them all, while a notice's own signal leads to remove(),
 * which closes the gap. The weak pointers turn null when a notice is deleted elsewhere, so
 * showing, closing all and restacking walk the filtered copy from toasts().
 */
#include "home/toaststack.h"

#include "home/toastdialog.h"

ToastStack::ToastStack(QObject *parent) : QObject(parent) {}

ToastStack::~ToastStack() {
  for (const QPointer<ToastDialog> &toast : m_toasts) delete toast.data();
}

ToastDialog *ToastStack::show(int height, int type, const QString &name, int count, const QString &text,
                              bool isPrivate, const QString &senderId) {
  const QList<ToastDialog *> shown = toasts();
  if (shown.size() >= kMaxToasts) shown.last()->closeToast();
  auto *toast = new ToastDialog(nullptr, height);
  toast->show();
  toast->setToastType(type, name, count, text, isPrivate, senderId);
  connect(toast, &ToastDialog::sig_destroyToast, this, [this, toast] { remove(toast); });
  connect(toast, &ToastDialog::sig_destroyAllToasts, this, &ToastStack::closeAll, Qt::QueuedConnection);
  connect(toast, &ToastDialog::sig_displayChatWithMessageType, this, &ToastStack::sig_displayChatWithMessageType);
  m_toasts.prepend(toast);
  restack();
  return toast;
}

QList<ToastDialog *> ToastStack::toasts() const {
  QList<ToastDialog *> shown;
  for (const QPointer<ToastDialog> &toast : m_toasts)
    if (toast) shown << toast;
  return shown;
}

void ToastStack::closeAll() {
  for (ToastDialog *toast : toasts()) toast->closeToast();
}

void ToastStack::remove(ToastDialog *toast) {
  m_toasts.removeAll(toast);
  toast->hide();
  // Runs from the notice's own signal, so the deletion waits for the event loop.
  toast->deleteLater();
  restack();
}

// The newest sits where a notice is placed when built; each older one sits
// above the one below it.
void ToastStack::restack() {
  // Panel heights of 100 and 80 give lifts of 0, 106 and 192 for the first three notices.
  int lift = 0;
  int position = 1;
  for (ToastDialog *toast : toasts()) {
    toast->move(ToastDialog::restingPlace(toast->panelHeight()) - QPoint(0, lift));
    toast->setToastPosition(position++);
    lift += toast->panelHeight() + kGap;
  }
}
