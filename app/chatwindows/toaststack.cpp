/*
 * Keeps the notice windows in a list, newest first, and derives their places from that order. A
 * notice leaves through its own sig_destroyToast, which leads to remove; closing one by code takes
 * the same path. Adding and removing both end in restack.
 */
#include "chatwindows/toaststack.h"

#include <algorithm>

ToastStack::ToastStack(Factory factory, QObject *parent) : QObject(parent), m_factory(std::move(factory)) {}

ToastStack::~ToastStack() {
  for (const QPointer<ChatToast> &toast : m_toasts) delete toast.data();
}

ChatToast *ToastStack::show(int height, int type, const QString &name, int count, const QString &text,
                            bool isPrivate, const QString &senderId) {
  const QList<ChatToast *> shown = toasts();
  // The last entry is the oldest; its end signal takes it off the list.
  if (shown.size() >= kMaxToasts) shown.last()->closeToast();
  ChatToast *toast = m_factory(height);
  toast->show();
  toast->setToastType(type, name, count, text, isPrivate, senderId);
  connect(toast, &ChatToast::sig_destroyToast, this, [this, toast] { remove(toast); });
  connect(toast, &ChatToast::sig_destroyAllToasts, this, &ToastStack::closeAll);
  connect(toast, &ChatToast::sig_displayChatWithMessageType, this, &ToastStack::sig_displayChatWithMessageType);
  m_toasts.prepend(toast);
  restack();
  return toast;
}

QList<ChatToast *> ToastStack::toasts() const {
  QList<ChatToast *> shown;
  for (const QPointer<ChatToast> &toast : m_toasts)
    if (toast) shown << toast;
  return shown;
}

int ToastStack::count(std::initializer_list<int> types) const {
  int found = 0;
  for (ChatToast *toast : toasts())
    if (std::find(types.begin(), types.end(), toast->getToastType()) != types.end()) ++found;
  return found;
}

void ToastStack::closeAll() {
  // toasts() returns a copy, so the loop survives remove() changing the list.
  for (ChatToast *toast : toasts()) toast->closeToast();
}

void ToastStack::remove(ChatToast *toast) {
  // A second end signal from the same notice finds nothing and stops here.
  if (!m_toasts.removeAll(toast)) return;
  toast->hide();
  // The notice may still be inside its own signal, so its deletion waits for the event loop.
  toast->deleteLater();
  restack();
}

// The newest sits where a notice is placed when built; each older one sits
// kGap free rows above the one below it.
void ToastStack::restack() {
  // With panel heights 80 and 100 the lifts are 0, 85 and 190.
  int lift = 0;
  int position = 1;
  for (ChatToast *toast : toasts()) {
    toast->move(toast->placeWhenNewest() - QPoint(0, lift));
    toast->setToastPosition(position++);
    lift += toast->panelHeight() + kGap;
  }
}
