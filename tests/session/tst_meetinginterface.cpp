// The binding against the engine: threads of workers and completions, the
// request guard, the proxy loop, records crossing the boundary, lifetime.

#include <QAbstractEventDispatcher>
#include <QJsonDocument>
#include <QPointer>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <list>
#include <type_traits>

#include "completionrecorder.h"
#include "engine/recordjson.h"
#include "enginecontrol.h"
#include "session/meetinginterface.h"
#include "session/operationrequest.h"
#include "shell/proxyprompt.h"
#include "shell/apppaths.h"
#include "testsupport.h"

namespace {

// Gives every field of a record a distinct value.
struct Filler {
  // Texts and numbers draw from this one counter, so neighbouring fields of either kind differ and
  // a swapped pair shows up in a comparison. Flags do not advance it.
  int next = 1;
  // The first text drawn reads "text 1 é". The two bytes at its end are the UTF-8 form of é, so a
  // conversion that handles only ASCII would change the string.
  void operator()(const char *, std::string &text) { text = "text " + std::to_string(next++) + " \xc3\xa9"; }
  void operator()(const char *, bool &flag) { flag = true; }
  // Numbers stay within 1 to 120, so they fit even a signed char and are never zero: the counter
  // at 1 gives 2, at 119 gives 120, and at 120 wraps round to 1. Two numbers can therefore
  // coincide only when their draws lie a multiple of 120 apart.
  template <class T, std::enable_if_t<std::is_arithmetic<T>::value && !std::is_same<T, bool>::value, int> = 0>
  void operator()(const char *, T &value) {
    value = T(next++ % 120 + 1);
  }
  template <class T, std::size_t N>
  void operator()(const char *name, T (&values)[N]) {
    for (T &value : values) (*this)(name, value);
  }
  template <class T>
  void operator()(const char *name, std::list<T> &values) {
    // An empty list would look the same whether or not it was carried across, so two elements are
    // made first. As they are filled one after the other, a lost or reordered element can be
    // noticed too.
    values.resize(2);
    for (T &value : values) (*this)(name, value);
  }
  // Nested records come back through visitFields, which calls this filler again for each field it
  // visits. A field that visitFields does not visit keeps the value its record was built with.
  template <class T, std::enable_if_t<RecordJson::detail::IsRecord<T>::value, int> = 0>
  void operator()(const char *, T &record) {
    visitFields(record, *this);
  }
};

template <class Record>
Record filled() {
  Record record;
  Filler filler;
  // The name is not used by any overload, so the outermost record can enter with an empty one.
  filler("", record);
  return record;
}

// Records are compared through their JSON form, which needs no equality operator on them. Such a
// comparison sees just the fields that RecordJson writes.
template <class Record>
QJsonObject json(const Record &record) {
  return RecordJson::toJson(record).toObject();
}

// Each argument in the engine's call log is a string, and for a record that string is itself JSON
// text, hence the second parse. A wrong index or text that is no JSON object yields an empty
// object instead of an error.
QJsonObject argumentJson(const QJsonObject &call, int index) {
  return QJsonDocument::fromJson(call.value("args").toArray().at(index).toString().toUtf8()).object();
}

// Written as a decimal number so that it can be compared with the "thread" text in the engine's
// call log.
QString currentThreadText() { return QString::number(quint64(QThread::currentThreadId())); }

// The settings source installed in initTestCase returns a copy of this at each call, so
// credentials written by the prompt handler are seen the next time the source is asked. init()
// empties it before each test.
RestProxySetting g_proxy;

// The event dispatcher of a thread that never runs. Posting an event to an
// object of that thread wakes it on the posting thread, so a binding living
// there shows whether its deletion was asked for while its worker lock was
// still held (the thread could then delete the binding, and the lock, at
// once). The binding is never deleted: its thread never runs.
class DeletionRequestProbe : public QAbstractEventDispatcher {
 public:
  // Wake-ups are ignored while this is null, so the test sets it only when the binding has been
  // moved and the next wake-up is the one to examine.
  std::atomic<MeetingInterface *> binding{nullptr};
  std::atomic<int> wakeUps{0};
  std::atomic<bool> askedUnderLock{false};

  // Runs on the thread that posts the event. The check needs another thread, because it is that
  // thread's call to runningWorkers() which gets stuck if the poster still holds the lock. The
  // promise is shared, since after a timeout the detached thread may go on beyond the end of this
  // function.
  void wakeUp() override {
    MeetingInterface *probed = binding;
    if (!probed) return;
    auto locked = std::make_shared<std::promise<void>>();
    std::future<void> taken = locked->get_future();
    std::thread([probed, locked] {
      probed->runningWorkers();
      locked->set_value();
    }).detach();
    // Half a second without an answer counts as a held lock. The flag is written before the
    // counter goes up, so a test that has seen the counter change can rely on the flag.
    if (taken.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) askedUnderLock = true;
    ++wakeUps;
  }
  // This and the following overrides are there because the base class declares them pure virtual.
  // The probe's thread is never started, so no event loop depends on their answers.
  bool processEvents(QEventLoop::ProcessEventsFlags) override { return false; }
  bool hasPendingEvents() override { return false; }
  void registerSocketNotifier(QSocketNotifier *) override {}
  void unregisterSocketNotifier(QSocketNotifier *) override {}
  void registerTimer(int, int, Qt::TimerType, QObject *) override {}
  bool unregisterTimer(int) override { return true; }
  bool unregisterTimers(QObject *) override { return true; }
  QList<TimerInfo> registeredTimers(QObject *) const override { return {}; }
  int remainingTime(int) override { return -1; }
  void interrupt() override {}
  void flush() override {}
};

// The proxy prompt handler as the controller connects it: blocking queued.
class PromptHandler : public QObject {
  Q_OBJECT
 public:
  // When false, the slot returns without changing the credentials or noting a prompt in the
  // ledger, as if the user had not been asked.
  bool asksUser = true;
  int prompts = 0;
  int active = 0;
  // Highest number of slot calls that were active together: a single call raises active from 0 to
  // 1 and back, while two overlapping ones would leave 2 here.
  int mostActive = 0;

 public slots:
  // Through the blocking queued connection this runs on the handler's own thread while the
  // emitting worker waits. That is why the counters can be plain integers, and why the credentials
  // are in place before the worker goes on.
  void on_ProxyError(QString, QString) {
    mostActive = std::max(mostActive, ++active);
    ++prompts;
    if (asksUser) {
      g_proxy.user = "proxy-user";
      g_proxy.password = "proxy-secret";
      // Credentials alone do not tell a waiting worker that somebody was asked. The ledger entry
      // does, and the tests below show a refused call being repeated with it and given up without
      // it.
      ProxyPromptLedger::notePromptShown();
    }
    --active;
  }
};

// The owner of one server call, as the operations object owns its calls:
// keeps every result its completion is given.
class TopicOwner : public QObject {
 public:
  // Returns false when the call is refused, either because the previous one has not completed or
  // because the binding is null. The function name passed here is what the refusal's trace line is
  // built from.
  bool setMeetingTopic(MeetingInterface *binding) {
    return m_call.start(__PRETTY_FUNCTION__, binding, [](MeetingInterface *api, Completion done) {
      return api->start(&MeetingInterface::SetMeetingTopic, done, "5550100001", "Topic", CallbackInfo_s());
    });
  }
  void OnComplete_SetMeetingTopic(ServerResponse *response) { results.append(response); }

  QList<ServerResponse *> results;

 private:
  ServerCall<ServerResponse *> m_call{this, &TopicOwner::OnComplete_SetMeetingTopic};
};

}  // namespace

class MeetingInterfaceTest : public QObject {
  Q_OBJECT

 private:
  // Every binding made here is also entered in m_bindings, so cleanup() releases and disposes of
  // it even if the test does not.
  MeetingInterface *newBinding() {
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    m_bindings.append(binding);
    return binding;
  }

  // A binding whose proxy prompts go to the handler, as the controller
  // connects them.
  MeetingInterface *newPromptingBinding(PromptHandler &handler) {
    MeetingInterface *binding = newBinding();
    // The slot runs only while the test thread processes events, so tests must wait with QTRY
    // macros or qWait once a prompt can come. Emitting the signal on the handler's own thread
    // would deadlock with this connection type.
    connect(binding, &MeetingInterface::sig_ProxyRequired, &handler, &PromptHandler::on_ProxyError,
            Qt::BlockingQueuedConnection);
    return binding;
  }

  EngineControl m_control;
  // Guarded pointers, because a disposed binding deletes itself and some tests dispose of theirs
  // before cleanup() gets to it.
  QList<QPointer<MeetingInterface>> m_bindings;
  CompletionRecorder *m_recorder = nullptr;

 private slots:
  void initTestCase() {
    AppPaths::setProgramFolder(TestSupport::binDir());
    QVERIFY(m_control.load());
    // The lambda reads g_proxy anew at each call. Capturing a copy here would hide the credentials
    // that a prompt supplies later.
    MeetingInterface::setProxySettingsSource([] { return g_proxy; });
  }

  void init() {
    m_control.qvstub_reset();
    // Credentials left from an earlier test would let a call through that is meant to be refused
    // first.
    g_proxy = RestProxySetting();
    m_recorder = new CompletionRecorder();
  }

  void cleanup() {
    for (MeetingInterface *binding : m_bindings) {
      if (!binding) continue;
      // The handle is released first because the binding may be gone soon after dispose(): nothing
      // may touch it from then on.
      binding->releaseRestHandle();
      binding->dispose();
    }
    m_bindings.clear();
    delete m_recorder;
  }

  void workerRunsOffTheGuiThreadAndCompletesOnIt() {
    MeetingInterface *binding = newBinding();
    QVERIFY(binding->handle() > 0);
    binding->start(&MeetingInterface::RecoverPasswordfromUsername, m_recorder->on("RecoverPasswordfromUsername"),
                   "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(m_recorder->count("RecoverPasswordfromUsername"), 1);
    QCOMPARE(m_recorder->completions[0].thread, QThread::currentThreadId());
    const QJsonArray calls = m_control.calls("RecoverPasswordfromUsername");
    QCOMPARE(calls.size(), 1);
    // The engine logs the thread it was called on. Together with the completion's thread checked
    // above, this shows both halves of the path: the call on a worker, the completion on the
    // test's thread.
    QVERIFY(calls[0].toObject().value("thread").toString() != currentThreadText());
    QCOMPARE(calls[0].toObject().value("handle").toInt(), binding->handle());
    ServerResponse *response = m_recorder->result<ServerResponse *>("RecoverPasswordfromUsername");
    QCOMPARE(response->httpStatus, 200);
    QCOMPARE(response->status, 1);
  }

  // Qt's global pool may be fully taken (two threads on two cores); the
  // binding's workers must not wait for it.
  void workersDoNotDependOnTheGlobalPool() {
    QThreadPool *global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    // With one thread allowed and that one held by the blocker, anything else given to the global
    // pool stays queued. A binding worker that used the pool would not start, and the wait below
    // would time out.
    global->setMaxThreadCount(1);
    QSemaphore release;
    QFuture<void> blocker = QtConcurrent::run([&] { release.acquire(); });
    MeetingInterface *binding = newBinding();
    binding->start(&MeetingInterface::RecoverPasswordfromUsername, m_recorder->on("RecoverPasswordfromUsername"),
                   "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(m_recorder->count("RecoverPasswordfromUsername"), 1);
    // The semaphore must be released before waiting for the blocker, which otherwise never ends.
    // The old thread count is put back afterwards because the pool is shared by the whole process.
    release.release();
    blocker.waitForFinished();
    global->setMaxThreadCount(threads);
  }

  void secondRequestOfARunningOperationIsRefused() {
    TestSupport::TraceCapture trace;
    TopicOwner owner;
    MeetingInterface *binding = newBinding();
    m_control.qvstub_setGate("SetMeetingTopic", 1);
    QVERIFY(owner.setMeetingTopic(binding));
    // Waits up to 5000 ms until the first call is held inside the engine, so the second request
    // surely meets a running one.
    QVERIFY(m_control.qvstub_waitBlocked("SetMeetingTopic", 1, 5000));
    QVERIFY(!owner.setMeetingTopic(binding));
    // The trace names just class and method, so the return type, namespace and parameter list in
    // __PRETTY_FUNCTION__ must have been cut away.
    QVERIFY(
        trace.contains("4 TopicOwner::setMeetingTopic Function already in progress or MeetingInterface is nullptr"));
    m_control.qvstub_setGate("SetMeetingTopic", 0);
    QTRY_COMPARE(owner.results.size(), 1);
    // The wait above ends at the first result. These 50 ms give a wrongly started second call time
    // to deliver another one before the count is checked again.
    QTest::qWait(50);
    QCOMPARE(owner.results.size(), 1);
    QVERIFY(owner.results[0]);  // the engine's answer record
    QCOMPARE(m_control.calls("SetMeetingTopic").size(), 1);

    // The finished call runs again; without a binding it is refused.
    QVERIFY(owner.setMeetingTopic(binding));
    QTRY_COMPARE(owner.results.size(), 2);
    QVERIFY(!owner.setMeetingTopic(nullptr));
    QTest::qWait(50);
    QCOMPARE(owner.results.size(), 2);
  }

  void concurrentProxyRefusalsPromptOneAtATimeAndEachRetries() {
    // Two handles (as the main REST and a channel binding), each answered 407.
    PromptHandler handler;
    MeetingInterface *first = newPromptingBinding(handler);
    MeetingInterface *second = newPromptingBinding(handler);
    m_control.qvstub_requireProxyCredentials("proxy-user", "proxy-secret");
    m_control.qvstub_setGate("RecoverPasswordfromUsername", 1);
    m_control.qvstub_setGate("GetIDPInfo", 1);
    first->start(&MeetingInterface::RecoverPasswordfromUsername, m_recorder->on("RecoverPasswordfromUsername"),
                 "demo@plix.example", CallbackInfo_s());
    second->start(&MeetingInterface::GetIDPInfo, m_recorder->on("GetIDPInfo"), "demo@plix.example", CallbackInfo_s());
    // Both calls must be inside the engine before either gate opens. Otherwise the first prompt
    // could supply the credentials before the second call starts, and that call would not be
    // refused at all.
    QVERIFY(m_control.qvstub_waitBlocked("RecoverPasswordfromUsername", 1, 5000));
    QVERIFY(m_control.qvstub_waitBlocked("GetIDPInfo", 1, 5000));
    m_control.qvstub_setGate("RecoverPasswordfromUsername", 0);
    m_control.qvstub_setGate("GetIDPInfo", 0);

    QTRY_COMPARE(m_recorder->completions.size(), 2);
    // Each worker is refused once, prompts once and calls again: two prompts and, for each
    // operation, two engine calls, the first answered 407 and the second 200. The new proxy is set
    // twice as well, once for each handle.
    QCOMPARE(handler.prompts, 2);
    QCOMPARE(handler.mostActive, 1);
    QCOMPARE(m_control.calls("RecoverPasswordfromUsername").size(), 2);
    QCOMPARE(m_control.calls("GetIDPInfo").size(), 2);
    QCOMPARE(m_recorder->result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
    QCOMPARE(m_recorder->result<IDPResponse *>("GetIDPInfo")->response.httpStatus, 200);
    const QJsonArray proxyChanges = m_control.calls("ChangeProxySettings");
    QCOMPARE(proxyChanges.size(), 2);
    QCOMPARE(argumentJson(proxyChanges[0].toObject(), 0).value("user").toString(), QString("proxy-user"));
  }

  // A call under way while another worker's prompt is answered is refused
  // with the old proxy; the new credentials are there, so it calls again
  // although its own prompt request asks nobody.
  void callUnderWayDuringAnsweredPromptRetries() {
    PromptHandler handler;
    MeetingInterface *first = newPromptingBinding(handler);
    MeetingInterface *second = newPromptingBinding(handler);
    m_control.qvstub_requireProxyCredentials("proxy-user", "proxy-secret");
    m_control.qvstub_setGate("GetIDPInfo", 1);
    second->start(&MeetingInterface::GetIDPInfo, m_recorder->on("GetIDPInfo"), "demo@plix.example", CallbackInfo_s());
    // Held in the engine before any credentials exist, this call is bound to be refused, even
    // though the other binding obtains them in the meantime.
    QVERIFY(m_control.qvstub_waitBlocked("GetIDPInfo", 1, 5000));

    first->start(&MeetingInterface::RecoverPasswordfromUsername, m_recorder->on("RecoverPasswordfromUsername"),
                 "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(m_recorder->count("RecoverPasswordfromUsername"), 1);
    QCOMPARE(m_recorder->result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);

    // From here on a prompt asks nobody, so a retry can come only from the answer given to the
    // first binding while this call was under way.
    handler.asksUser = false;
    m_control.qvstub_setGate("GetIDPInfo", 0);
    QTRY_COMPARE(m_recorder->count("GetIDPInfo"), 1);
    QCOMPARE(m_recorder->result<IDPResponse *>("GetIDPInfo")->response.httpStatus, 200);
    QCOMPARE(m_control.calls("GetIDPInfo").size(), 2);
    // The second prompt request is still made, and returns without asking. The count is therefore
    // 2 although the user was asked once.
    QCOMPARE(handler.prompts, 2);
  }

  void proxyRefusalEndsWhenThePromptDidNotAskTheUser() {
    PromptHandler handler;
    handler.asksUser = false;
    MeetingInterface *binding = newPromptingBinding(handler);
    m_control.qvstub_requireProxyCredentials("proxy-user", "proxy-secret");
    binding->start(&MeetingInterface::FileDownload, m_recorder->on("FileDownload"),
                   "https://conference.plix.example/versioninfo.xml",
                   (TestSupport::sandbox() + "/versioninfo.xml").toStdString(), CallbackInfo_s());
    QTRY_COMPARE(m_recorder->count("FileDownload"), 1);
    // A download completes with a plain int instead of a record, so the refusal arrives as 407
    // itself. One prompt and one engine call show that it was not tried again.
    QCOMPARE(m_recorder->result<int>("FileDownload"), 407);
    QCOMPARE(handler.prompts, 1);
    QCOMPARE(m_control.calls("FileDownload").size(), 1);
  }

  void startFunctionCopiesItsArguments() {
    MeetingInterface *binding = newBinding();
    m_control.qvstub_setGate("SetMeetingTopic", 1);
    {
      std::string topic = "Quarterly review";
      binding->start(&MeetingInterface::SetMeetingTopic, m_recorder->on("SetMeetingTopic"), std::string("5550100001"),
                     topic, CallbackInfo_s());
      // The caller's string is overwritten and then destroyed while the gate still keeps the call
      // from finishing. A worker that held only a reference would pass on the x's or read a dead
      // string.
      topic.assign(40, 'x');
    }
    QVERIFY(m_control.qvstub_waitBlocked("SetMeetingTopic", 1, 5000));
    m_control.qvstub_setGate("SetMeetingTopic", 0);
    QTRY_COMPARE(m_recorder->count("SetMeetingTopic"), 1);
    QCOMPARE(m_control.calls("SetMeetingTopic")[0].toObject().value("args").toArray().at(1).toString(),
             QString("Quarterly review"));
  }

  void resultRecordsSurviveTheRoundTripUnchanged() {
    MeetingInterface *binding = newBinding();
    ConferenceInfo info = filled<ConferenceInfo>();
    // The filler leaves a number of at most 120 in the status fields, which is no real HTTP
    // answer. They are set by hand before the record is scripted, so the expected and the returned
    // record still agree.
    info.response.httpStatus = 200;
    info.response.status = 1;
    m_control.qvstub_scriptConferenceInfo("GetConferenceMeetingDetails", &info);
    VOIPConfig voip = filled<VOIPConfig>();
    voip.response.httpStatus = 200;
    m_control.qvstub_scriptVOIPConfig(&voip);
    SSOUser user = filled<SSOUser>();
    user.response.httpStatus = 204;
    m_control.qvstub_scriptSSOUser(&user);
    IDPResponse idp = filled<IDPResponse>();
    idp.response.httpStatus = 200;
    m_control.qvstub_scriptIDPResponse(&idp);

    binding->start(&MeetingInterface::GetConferenceMeetingDetails, m_recorder->on("GetConferenceMeetingDetails"),
                   MeetingInfo{"1", "", "2"}, "c", "t", true, CallbackInfo_s());
    binding->start(&MeetingInterface::GetVOIPConfiguration, m_recorder->on("GetVOIPConfiguration"), "1", "Linux",
                   "PJSIP", CallbackInfo_s());
    binding->start(&MeetingInterface::ValidateIDPToken, m_recorder->on("ValidateIDPToken"), "token", "idp",
                   CallbackInfo_s());
    binding->start(&MeetingInterface::GetIDPInfo, m_recorder->on("GetIDPInfo"), "a@b", CallbackInfo_s());
    // Four workers run side by side and may finish in any order, so the results are looked up by
    // operation name and not by position.
    QTRY_COMPARE(m_recorder->completions.size(), 4);

    ConferenceInfo *copy = m_recorder->result<ConferenceInfo *>("GetConferenceMeetingDetails");
    QCOMPARE(json(*copy), json(info));
    delete copy;
    QCOMPARE(json(*m_recorder->result<VOIPConfig *>("GetVOIPConfiguration")), json(voip));
    QCOMPARE(json(*m_recorder->result<SSOUser *>("ValidateIDPToken")), json(user));
    QCOMPARE(json(*m_recorder->result<IDPResponse *>("GetIDPInfo")), json(idp));
  }

  void requestRecordsReachTheEngineUnchanged() {
    MeetingInterface *binding = newBinding();
    const User user = filled<User>();
    const System_Info system = filled<System_Info>();
    const MeetingCustomInfo_s custom = filled<MeetingCustomInfo_s>();
    const CallMEHost_s callMe = filled<CallMEHost_s>();
    // Unlike the other records, this one reaches the engine as raw memory, so its size and layout
    // are part of the contract. The comparison at the end covers all its bytes, padding included.
    AudioCallStatistics statistics;
    statistics.hostParticipantId = 77;
    std::strcpy(statistics.meetingText, "Weekly");
    statistics.roundTripAverage = 12.5;

    binding->start(&MeetingInterface::AddUserToConference, m_recorder->on("AddUserToConference"), "5550100001", user,
                   ClientType_Desktop, system, AddUserInfo{"-1", 1, "30"}, CallbackInfo_s());
    binding->start(&MeetingInterface::SendMeetingCustomInformation, m_recorder->on("SendMeetingCustomInformation"),
                   "5550100001", custom, CallbackInfo_s());
    binding->start(&MeetingInterface::CallMeHost, m_recorder->on("CallMeHost"), callMe, CallbackInfo_s());
    binding->start(&MeetingInterface::UploadAudioCallStatistics, m_recorder->on("UploadAudioCallStatistics"),
                   statistics, "5550100001", "70001", "2001", CallbackInfo_s());
    QTRY_COMPARE(m_recorder->completions.size(), 4);

    // The small AddUserInfo record does not travel as JSON: its two texts arrive as separate
    // arguments, "-1" at index 4 and "30" at index 5, after the user at 1 and the system record at
    // 3.
    const QJsonObject join = m_control.calls("AddUserToConference")[0].toObject();
    QCOMPARE(argumentJson(join, 1), json(user));
    QCOMPARE(argumentJson(join, 3), json(system));
    QCOMPARE(join.value("args").toArray().at(4).toString(), QString("-1"));
    QCOMPARE(join.value("args").toArray().at(5).toString(), QString("30"));
    QCOMPARE(argumentJson(m_control.calls("SendMeetingCustomInformation")[0].toObject(), 1), json(custom));
    QCOMPARE(argumentJson(m_control.calls("CallMeHost")[0].toObject(), 0), json(callMe));
    // The log holds the bytes as hex text, two digits for each byte, so they are decoded before
    // size and content are compared.
    const QByteArray sent = QByteArray::fromHex(
        m_control.calls("UploadAudioCallStatistics")[0].toObject().value("args").toArray().at(0).toString().toLatin1());
    QCOMPARE(sent.size(), int(sizeof(AudioCallStatistics)));
    QCOMPARE(std::memcmp(sent.constData(), &statistics, sizeof statistics), 0);
  }

  void outParametersComeBackWithTheResult() {
    MeetingInterface *binding = newBinding();
    // The participant id and the token are values that the engine returns beside its answer
    // record. The binding hands them over in one result, so 4242 and the answer with status 5
    // arrive in the same JoinResult.
    m_control.qvstub_loadScript(R"([{"entry":"AddUserToConference","http":200,"status":5,"participantId":4242},
                                    {"entry":"StartSession","http":200,"status":1,"token":"share-token"}])");
    binding->start(&MeetingInterface::AddUserToConference, m_recorder->on("AddUserToConference"), "5550100001", User(),
                   ClientType_Desktop, System_Info(), AddUserInfo{"-1", 1, "30"}, CallbackInfo_s());
    binding->start(&MeetingInterface::StartSession, m_recorder->on("StartSession"), "5550100001", "2001", "",
                   CallbackInfo_s());
    QTRY_COMPARE(m_recorder->completions.size(), 2);
    const JoinResult join = m_recorder->result<JoinResult>("AddUserToConference");
    QCOMPARE(join.participantId, 4242);
    QCOMPARE(join.response->status, 5);
    QCOMPARE(m_recorder->result<SessionResult>("StartSession").token, std::string("share-token"));
  }

  void disposedBindingLivesUntilItsWorkerEnds() {
    MeetingInterface *binding = newBinding();
    m_control.qvstub_setGate("LockMeeting", 1);
    binding->start(&MeetingInterface::LockMeeting, m_recorder->on("LockMeeting"), "5550100001", true, CallbackInfo_s());
    QVERIFY(m_control.qvstub_waitBlocked("LockMeeting", 1, 5000));
    QPointer<MeetingInterface> alive(binding);
    binding->releaseRestHandle();
    binding->dispose();
    QCoreApplication::processEvents();
    QVERIFY(alive);
    // The held call still counts as a running worker, and that keeps the disposed binding alive.
    // Once the gate opens and the count falls to zero, the binding goes.
    QCOMPARE(alive->runningWorkers(), 1);
    m_control.qvstub_setGate("LockMeeting", 0);
    QTRY_VERIFY(!alive);
    QTRY_COMPARE(m_recorder->count("LockMeeting"), 1);
    // The completion is delivered although the binding is gone. Its handle was released while the
    // call was held, so the answer carries no HTTP status.
    QCOMPARE(m_recorder->result<ServerResponse *>("LockMeeting")->httpStatus, 0);
  }

  void disposedBindingIsDeletedOutsideItsLock() {
    // Made without newBinding() so that cleanup() does not touch it: it ends up on a thread that
    // never runs, and its deletion is only requested, never carried out.
    auto *binding = new MeetingInterface();
    binding->init(RestHandleConfig());
    m_control.qvstub_setGate("LockMeeting", 1);
    QFutureWatcher<ServerResponse *> *watcher =
        binding->start(&MeetingInterface::LockMeeting, Completion(), "5550100001", true, CallbackInfo_s());
    QVERIFY(m_control.qvstub_waitBlocked("LockMeeting", 1, 5000));
    binding->releaseRestHandle();
    binding->dispose();
    auto *probe = new DeletionRequestProbe();
    auto *idleThread = new QThread();
    idleThread->setEventDispatcher(probe);
    // The move happens while the worker is still held in the engine. When that worker ends, its
    // deletion request is posted to the idle thread and so wakes the probe on the worker's own
    // thread, at the moment to be examined.
    binding->moveToThread(idleThread);
    // Set after the move, since moving an object with pending events can itself wake the new
    // thread's dispatcher and would be counted.
    probe->binding = binding;
    m_control.qvstub_setGate("LockMeeting", 0);
    QTRY_COMPARE(probe->wakeUps.load(), 1);
    QVERIFY(!probe->askedUnderLock);
    // The wake-up comes from inside the worker, which may still be finishing. Its end is awaited
    // before the watcher, which belongs to the caller here, is deleted.
    watcher->waitForFinished();
    delete watcher;
  }

  void secondBindingKeepsWorkingWhenTheFirstIsGone() {
    MeetingInterface *first = newBinding();
    MeetingInterface *second = newBinding();
    // Each binding has a handle of its own. Giving up the first must leave the engine usable for
    // the second, which starts its first call only afterwards.
    first->releaseRestHandle();
    first->dispose();
    second->start(&MeetingInterface::RecoverPasswordfromUsername, m_recorder->on("RecoverPasswordfromUsername"),
                  "demo@plix.example", CallbackInfo_s());
    QTRY_COMPARE(m_recorder->count("RecoverPasswordfromUsername"), 1);
    QCOMPARE(m_recorder->result<ServerResponse *>("RecoverPasswordfromUsername")->httpStatus, 200);
  }
};

QTEST_GUILESS_MAIN(MeetingInterfaceTest)
#include "tst_meetinginterface.moc"
