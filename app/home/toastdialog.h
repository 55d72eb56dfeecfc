#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;

// The kind of a meeting notice of the chat panel.
enum ToastType {
  ParticipantJoined = 1,
  ParticipantsJoined = 2,
  ChatMessage = 3,
  FileReceived = 4,
  HandRaised = 5,
};

// A meeting notice of the chat panel (a participant or several joined, a
// chat message, a file, a raised hand): a frameless light-grey panel at the
// bottom right of the primary screen's available area that never takes the
// focus and ends after 5000 ms. Its creator stacks it (setToastPosition and
// a move), connects its signals, and on sig_destroyToast() hides it,
// schedules its deletion and forgets it: the toast has no parent. A left
// click on its body emits sig_destroyAllToasts() and then
// sig_displayChatWithMessageType(sender, private). Names and messages are
// plain text. GUI thread.
class ToastDialog : public QWidget {
  Q_OBJECT
 public:
  // height: the visible panel's height (36 joins and hands, 52 files, 52 to
  // 70 chat messages).
  ToastDialog(QWidget *parent, int height);

  // Fills the toast for the kind; may be called again to turn it into
  // another kind or count. count is read by ParticipantsJoined, text by
  // ChatMessage; name is the participant, the sender or the file name.
  void setToastType(int type, const QString &name, int count, const QString &text, bool isPrivate,
                    const QString &senderId);
  void setToastPosition(int position) { m_position = position; }
  int getToastPosition() const { return m_position; }
  int getToastType() const { return m_type; }
  bool isSingleParticipantToast() const { return m_type == ParticipantJoined; }
  bool isChatToast() const { return m_type == ChatMessage; }
  bool isParticipantsOrFileToast() const { return m_type == ParticipantsJoined || m_type == FileReceived; }
  // Ends the toast now (its creator closes the whole stack with it).
  void closeToast();
  int panelHeight() const { return m_height; }
  // Where a toast of the panel height is placed when built.
  static QPoint restingPlace(int height);

 signals:
  void sig_destroyToast();
  void sig_destroyAllToasts();
  void sig_displayChatWithMessageType(QString senderId, bool isPrivate);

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
  int m_position = 0;
  QString m_senderId;
  bool m_private = false;
  int m_height;
};
