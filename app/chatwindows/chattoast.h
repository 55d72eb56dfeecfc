#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

// The kind of a meeting notice of the chat panel.
enum ToastType {
  ParticipantJoined = 1,
  ParticipantsJoined = 2,
  ChatMessage = 3,
  FileReceived = 4,
  HandRaised = 5,
};

// A meeting notice window as the chat panel's stack uses it (the home
// window's ToastDialog is the one the program shows). It ends by itself or
// on its close button with sig_destroyToast(); a left click on it emits
// sig_destroyAllToasts() and then sig_displayChatWithMessageType(sender,
// private). GUI thread.
class ChatToast : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Fills the notice for the kind; may be called again to turn it into
  // another kind or count. count is read by ParticipantsJoined, text by
  // ChatMessage; name is the participant, the sender or the file name.
  virtual void setToastType(int type, const QString &name, int count, const QString &text, bool isPrivate,
                            const QString &senderId) = 0;
  virtual int getToastType() const = 0;
  // Ends the notice now; sig_destroyToast() follows.
  virtual void closeToast() = 0;
  // The visible panel's height.
  virtual int panelHeight() const = 0;
  // Where the notice stands when it is the newest (it is built there).
  virtual QPoint placeWhenNewest() const = 0;

  void setToastPosition(int position) { m_position = position; }
  int getToastPosition() const { return m_position; }

 signals:
  void sig_destroyToast();
  void sig_destroyAllToasts();
  void sig_displayChatWithMessageType(QString senderId, bool isPrivate);

 private:
  int m_position = 0;
};
