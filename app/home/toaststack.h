#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class ToastDialog;

// The stack of meeting notices at the bottom right of the primary screen,
// kept for their creator (the chat panel): at most four, the newest at the
// bottom, each placed above the one below it; when one ends the others
// close up, a fifth pushes the oldest out, and a click on any closes them
// all and asks for the chat (sig_displayChatWithMessageType). GUI thread.
class ToastStack : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxToasts = 4;
  // Gap between two stacked notices.
  static constexpr int kGap = 6;

  explicit ToastStack(QObject *parent = nullptr);
  ~ToastStack() override;

  // Shows a new notice of the kind (ToastDialog::setToastType's arguments)
  // with the panel height at the bottom of the stack.
  ToastDialog *show(int height, int type, const QString &name, int count, const QString &text, bool isPrivate,
                    const QString &senderId);
  // The notices from the bottom up.
  QList<ToastDialog *> toasts() const;
  void closeAll();

 signals:
  void sig_displayChatWithMessageType(QString senderId, bool isPrivate);

 private:
  void remove(ToastDialog *toast);
  void restack();

  QList<QPointer<ToastDialog>> m_toasts;  // bottom first
};
