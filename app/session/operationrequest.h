#pragma once

#include <QFutureWatcher>

#include "session/meetinginterface.h"
#include "shell/writelog.h"

// The request guard and the completion step shared by every server operation
// of the operations objects (GUI thread).
//
// A request runs only when its binding exists and its watcher slot is idle
// (empty or finished); otherwise it writes "Function already in progress or
// MeetingInterface is nullptr" at level 4 under the requesting function's
// name and nothing else happens, so no completion follows:
//
//   startOperation("PlixConferenceOperations::setMeetingTopic", m_restApi, m_watcherSetMeetingTopic,
//                  [&](MeetingInterface *api) {
//                    return api->startSetMeetingTopic(meetingId, topic, CallbackInfo_s(), Completion(this,
//                    &PlixConferenceOperations::OnComplete_SetMeetingTopic));
//                  });
//
// The completion slot takes the result and releases the watcher first:
//
//   ServerResponse *response = takeResult(m_watcherSetMeetingTopic);
namespace OperationRequest {

// Logged when a request is refused: one of its kind still runs, or there is
// no binding to send it through.
constexpr char kRefusedText[] = "Function already in progress or MeetingInterface is nullptr";

template <class Result>
bool isIdle(const QFutureWatcher<Result> *watcher) {
  return !watcher || watcher->isFinished();
}

// The server answered (HTTP 200 or 204).
inline bool isHttpSuccess(int httpStatus) { return httpStatus == 200 || httpStatus == 204; }

// The server answered and the operation succeeded (status 1).
inline bool isSuccess(const ServerResponse &response) {
  return isHttpSuccess(response.httpStatus) && response.status == 1;
}

// Meeting details are also taken with status 16.
inline bool isDetailsSuccess(const ServerResponse &response) {
  return isHttpSuccess(response.httpStatus) && (response.status == 1 || response.status == 16);
}

}  // namespace OperationRequest

template <class Result, class Start>
bool startOperation(const char *requester, MeetingInterface *binding, QFutureWatcher<Result> *&watcher,
                    Start start) {
  if (!binding || !OperationRequest::isIdle(watcher)) {
    writeLog(LOG_SEVERITY_ERROR, __FILE__, requester, __LINE__, "%s", OperationRequest::kRefusedText);
    return false;
  }
  delete watcher;
  watcher = start(binding);
  return true;
}

// Takes the finished watcher's result, disconnects and deletes the watcher
// and clears the slot.
template <class Result>
Result takeResult(QFutureWatcher<Result> *&watcher) {
  QFutureWatcher<Result> *finished = watcher;
  watcher = nullptr;
  Result result = finished->result();
  finished->disconnect();
  finished->deleteLater();
  return result;
}

inline void takeResult(QFutureWatcher<void> *&watcher) {
  QFutureWatcher<void> *finished = watcher;
  watcher = nullptr;
  finished->disconnect();
  finished->deleteLater();
}
