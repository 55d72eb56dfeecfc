#pragma once

#include <QPointer>
#include <QString>

#include "home/framelessdialog.h"

class ToastMessage;

// The meeting invitation: two picture buttons copy either the meeting link
// or the full invitation to the clipboard through a ToastMessage, which
// confirms the copy and then makes this dialog ask to be removed
// (sig_destroyMeetingInvite()). The close button, Esc and the global escape
// key (while shown) ask the same. It never deletes itself. GUI thread.
class MeetingInvite : public FramelessDialog {
  Q_OBJECT
 public:
  explicit MeetingInvite(QWidget *parent);

  void setInvitationTexts(const QString &meetingLink, const QString &fullInvitation);

 signals:
  void sig_destroyMeetingInvite();

 public slots:
  void on_closeInvite_clicked();
  void on_fullInviteButton_clicked();
  void on_meetingLinkButton_clicked();
  void on_hotKeyEvent();
  void on_closeMeetingInvite();

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void copy(int kind, const QString &text);

  QString meetingLink;
  QString fullInvitation;
};
