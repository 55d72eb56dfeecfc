#pragma once

#include <QFutureWatcher>
#include <QTimer>
#include <functional>
#include <type_traits>
#include <utility>

#include "session/meetinginterface.h"
#include "session/proxyarea.h"
#include "session/tracemethod.h"
#include "shell/proxyprompt.h"
#include "shell/timings.h"
#include "shell/writelog.h"

// The request guard and the checks of the answers shared by every server
// operation of the operations objects (GUI thread).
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

// What completes a call with the given result.
template <class Result>
struct CompletionOf {
  using type = std::function<void(Result)>;
};
template <>
struct CompletionOf<void> {
  using type = std::function<void()>;
};

}  // namespace OperationRequest

// One server operation of a controller-side object (how to add one: see
// plixconferenceoperations.h): its running request on
// the engine binding, the request guard, and its typed completion, a member
// function of the owner given the worker's result (nothing for workers
// without one). Owned by the object whose member function completes it; GUI
// thread.
//
// Every request is logged at level 2 under the requesting function's name
// (requester: its __PRETTY_FUNCTION__), with the method's name as the text.
// It runs only when its binding exists and no request of this call runs;
// otherwise it writes "Function already in progress or MeetingInterface is
// nullptr" at level 4 under the same name and nothing else happens, so no
// completion follows. The request is given the binding and the completion
// and starts a worker; it runs only when the guard lets it:
//
//   ServerCall<ServerResponse *> m_setMeetingTopic{this, &Operations::OnComplete_SetMeetingTopic};
//   m_setMeetingTopic.start(__PRETTY_FUNCTION__, meetingBinding(), [&](MeetingInterface *api, Completion done) {
//     return api->start(&MeetingInterface::SetMeetingTopic, done, m_currentInfo->meetingId, topic, CallbackInfo_s());
//   });
//
// A call that must not wait for ever (one the user waits for on the way
// from the sign-in into the meeting, or a poll's, which would hold every
// later request of the poll) is given a third member function, run when
// the server has not answered within Timings::signInAnswerTimeoutMs of the
// request: the request is then
// given up ("No answer to <method> within <ms> ms" at level 4 under the
// requester's name), its late answer is dropped, and the next request of
// the call runs at once. The time the user spends in a proxy prompt is not
// the server's: the whole wait starts again once a prompt shown meanwhile
// is gone.
template <class Result>
class ServerCall {
 public:
  template <class Receiver, class... Param>
  ServerCall(Receiver *receiver, void (Receiver::*completion)(Param...))
      : m_receiver(receiver), m_complete(complete(receiver, completion)), m_default(m_complete) {}
  template <class Receiver, class... Param>
  ServerCall(Receiver *receiver, void (Receiver::*completion)(Param...), void (Receiver::*unanswered)())
      : ServerCall(receiver, completion) {
    m_answerTimer = new QTimer(receiver);
    m_answerTimer->setSingleShot(true);
    QObject::connect(m_answerTimer, &QTimer::timeout, receiver, [this, receiver, unanswered] {
      if (giveUpUnanswered()) (receiver->*unanswered)();
    });
  }
  ServerCall(const ServerCall &) = delete;
  ServerCall &operator=(const ServerCall &) = delete;
  ~ServerCall() {
    delete m_answerTimer;
    delete m_watcher;
  }

  bool isIdle() const { return OperationRequest::isIdle(m_watcher); }

  // False when the request was refused (see above).
  template <class Request>
  bool start(const char *requester, MeetingInterface *binding, Request request) {
    writeTrace(LOG_SEVERITY_INFO, __FILE__, requester, __LINE__, "%s", TraceMethod(requester).name());
    if (!binding || !isIdle()) {
      writeTrace(LOG_SEVERITY_ERROR, __FILE__, requester, __LINE__, "%s", OperationRequest::kRefusedText);
      return false;
    }
    delete m_watcher;
    m_watcher = request(binding, Completion(m_receiver, [this](QFutureWatcherBase *) { finish(); }));
    m_requester = requester;
    if (m_answerTimer) waitForAnswer();
    return true;
  }
  // The same, for a call shared by two requests: this one completes through
  // its own member function.
  template <class Request, class Receiver, class... Param>
  bool start(const char *requester, MeetingInterface *binding, Request request,
             void (Receiver::*completion)(Param...)) {
    if (!start(requester, binding, request)) return false;
    m_complete = complete(static_cast<Receiver *>(m_receiver), completion);
    return true;
  }

  // Forgets the running request: its completion will not run.
  void abandon() {
    if (m_answerTimer) m_answerTimer->stop();
    delete m_watcher;
    m_watcher = nullptr;
    m_complete = m_default;
  }

 private:
  using Complete = typename OperationRequest::CompletionOf<Result>::type;

  template <class Receiver, class... Param>
  static Complete complete(Receiver *receiver, void (Receiver::*completion)(Param...)) {
    return [receiver, completion](auto &&...result) {
      (receiver->*completion)(std::forward<decltype(result)>(result)...);
    };
  }

  void waitForAnswer() {
    m_promptsShown = ProxyPromptLedger::promptsShown();
    m_answerTimer->start(Timings::instance().signInAnswerTimeoutMs);
  }

  // The answer's time is up: true when the request is given up; false when
  // it has ended, or a proxy prompt holds it (looked at again every slice
  // while the prompt is open, and given its whole time again after).
  bool giveUpUnanswered() {
    if (isIdle()) return false;
    if (ProxyArea::isPromptOpen()) {
      m_answerTimer->start(Timings::instance().proxyPromptWaitSliceMs);
      return false;
    }
    if (ProxyPromptLedger::promptsShown() != m_promptsShown) {
      waitForAnswer();
      return false;
    }
    writeTrace(LOG_SEVERITY_ERROR, __FILE__, m_requester, __LINE__, "No answer to %s within %d ms",
               TraceMethod(m_requester).name(), Timings::instance().signInAnswerTimeoutMs);
    abandon();
    return true;
  }

  // Releases the watcher first, so that the completion may start the call again.
  void finish() {
    if (m_answerTimer) m_answerTimer->stop();
    QFutureWatcher<Result> *finished = m_watcher;
    m_watcher = nullptr;
    finished->disconnect();
    finished->deleteLater();
    const Complete completion = std::exchange(m_complete, m_default);
    if constexpr (std::is_void_v<Result>)
      completion();
    else
      completion(finished->result());
  }

  QObject *m_receiver;
  Complete m_complete;
  Complete m_default;
  QFutureWatcher<Result> *m_watcher = nullptr;
  // Calls with a time limit only: the wait for the answer, who asked, and
  // the proxy prompts answered when the wait began.
  QTimer *m_answerTimer = nullptr;
  const char *m_requester = "";
  quint64 m_promptsShown = 0;
};
