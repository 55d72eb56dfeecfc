#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "chatwindows/chattoast.h"

// The chat panel's stack of meeting notices at the bottom right of the
// screen: at most four, the newest at the bottom, each placed 5 pixels above
// the one below it; when one ends the others close up, a fifth pushes the
// oldest out, and a click on any closes them all and then asks for the chat
// (sig_displayChatWithMessageType). The notices have no parent; the stack
// deletes those left when it goes. GUI thread.
class ToastStack : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxToasts = 4;
  // Free rows between two stacked notices.
  static constexpr int kGap = 5;
  // Makes a notice window with the panel height.
  using Factory = std::function<ChatToast *(int height)>;

  explicit ToastStack(Factory factory, QObject *parent = nullptr);
  ~ToastStack() override;

  // Shows a new notice of the kind (ChatToast::setToastType's arguments)
  // with the panel height at the bottom of the stack.
  ChatToast *show(int height, int type, const QString &name, int count, const QString &text, bool isPrivate,
                  const QString &senderId);
  // The notices from the bottom (newest) up.
  QList<ChatToast *> toasts() const;
  // How many of the notices shown are of one of the kinds.
  int count(std::initializer_list<int> types) const;
  void closeAll();

 signals:
  void sig_displayChatWithMessageType(QString senderId, bool isPrivate);

 private:
  void remove(ChatToast *toast);
  void restack();

  Factory m_factory;
  QList<QPointer<ChatToast>> m_toasts;  // bottom first
};
