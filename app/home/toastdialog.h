#pragma once

#include <QString>

#include "chatwindows/chattoast.h"

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// A meeting notice of the chat panel (a participant or several joined, a
// chat message, a file, a raised hand): a frameless light-grey panel at the
// bottom right of the primary screen's available area that never takes the
// focus and ends after 5000 ms. Its creator stacks it (setToastPosition and
// a move), connects its signals, and on sig_destroyToast() hides it,
// schedules its deletion and forgets it: the toast has no parent. A left
// click on its body emits sig_destroyAllToasts() and then
// sig_displayChatWithMessageType(sender, private). Names and messages are
// plain text. GUI thread.
class ToastDialog : public ChatToast {
  Q_OBJECT
 public:
  // height: the visible panel's height (36 joins and hands, 52 files, 52 to
  // 70 chat messages).
  ToastDialog(QWidget *parent, int height);

  // The notice windows of the chat panel's stack.
  static ChatToast *create(int height) { return new ToastDialog(nullptr, height); }

  void setToastType(int type, const QString &name, int count, const QString &text, bool isPrivate,
                    const QString &senderId) override;
  int getToastType() const override { return m_type; }
  bool isSingleParticipantToast() const { return m_type == ParticipantJoined; }
  bool isChatToast() const { return m_type == ChatMessage; }
  bool isParticipantsOrFileToast() const { return m_type == ParticipantsJoined || m_type == FileReceived; }
  // Ends the toast now (its creator closes the whole stack with it).
  void closeToast() override;
  int panelHeight() const override { return m_height; }
  QPoint placeWhenNewest() const override { return restingPlace(m_height); }
  // Where a toast of the panel height is placed when built.
  static QPoint restingPlace(int height);

 public slots:
  void update();
  void on_closeButton_released();

 protected:
  void mousePressEvent(QMouseEvent *event) override;

 private:
  void buildForm();
  void showJoined(const QString &image, const QSize &imageSize, const QString &verb);
  void showChatMessage(const QString &name, const QString &text);
  void showFile(const QString &fileName);
  void setImage(const QString &background, const QSize &size);
  void end();

  QLabel *staticText, *participantName, *chatImage, *participant, *participantStatic, *fileNameTitle, *fileNameText;
  QPushButton *closeButton;
  QTextEdit *chatText;
  QTimer *timer;
  int m_type = 0;
  QString m_senderId;
  bool m_private = false;
  int m_height;
};
