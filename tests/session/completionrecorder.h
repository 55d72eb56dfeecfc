#pragma once

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QThread>

// Stands in for an operations object: receives the completions of the
// binding's operations and records which ran, on which thread, from which
// watcher.
class CompletionRecorder : public QObject {
  Q_OBJECT
 public:
  struct Completion {
    QString operation;
    Qt::HANDLE thread;
    QObject *watcher;
  };

  int count(const QString &operation) const {
    int n = 0;
    for (const Completion &c : completions)
      if (c.operation == operation) ++n;
    return n;
  }

  // The result of the index-th completion of the operation.
  template <class Result>
  Result result(const QString &operation, int index = 0) const {
    for (const Completion &c : completions)
      if (c.operation == operation && index-- == 0)
        return static_cast<QFutureWatcher<Result> *>(c.watcher)->result();
    return Result();
  }

  QList<Completion> completions;

 public slots:
  void OnComplete_GetAccountDetails() { note("GetAccountDetails"); }
  void OnComplete_GetIDPInfo() { note("GetIDPInfo"); }
  void OnComplete_ValidateIDPToken() { note("ValidateIDPToken"); }
  void OnComplete_RecoverPasswordfromUsername() { note("RecoverPasswordfromUsername"); }
  void OnComplete_StartConferenceMeeting() { note("StartConferenceMeeting"); }
  void OnComplete_GetConferenceMeetingDetails() { note("GetConferenceMeetingDetails"); }
  void OnComplete_GetConferenceMeetingDetailsTimer() { note("GetConferenceMeetingDetailsTimer"); }
  void OnComplete_GetVOIPConfiguration() { note("GetVOIPConfiguration"); }
  void OnComplete_AddUserToConference() { note("AddUserToConference"); }
  void OnComplete_RemoveUserFromConference() { note("RemoveUserFromConference"); }
  void OnComplete_EndConferenceMeeting() { note("EndConferenceMeeting"); }
  void OnComplete_ListenInterruptNodeStart() { note("ListenInterruptNodeStart"); }
  void OnComplete_ListenInterruptNodeStop() { note("ListenInterruptNodeStop"); }
  void OnComplete_SendCtrlIntrptMessage() { note("SendCtrlIntrptMessage"); }
  void OnComplete_SetMeetingTopic() { note("SetMeetingTopic"); }
  void OnComplete_LockMeeting() { note("LockMeeting"); }
  void OnComplete_MuteAndUnmute() { note("MuteAndUnmute"); }
  void OnComplete_SendMeetingCustomInformation() { note("SendMeetingCustomInformation"); }
  void OnComplete_CallMeHost() { note("CallMeHost"); }
  void OnComplete_StartSession() { note("StartSession"); }
  void OnComplete_FileDownload() { note("FileDownload"); }
  void OnComplete_UploadAudioCallStatistics() { note("UploadAudioCallStatistics"); }

 private:
  void note(const char *operation) {
    completions.append({operation, QThread::currentThreadId(), sender()});
  }
};
