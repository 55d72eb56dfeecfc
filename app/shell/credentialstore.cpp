/*
 * Turns a blocking save or read into one asynchronous QtKeychain job. The caller's thread queues
 * the job to an object living on the keyring thread, whose event loop starts it and delivers its
 * finished signal. The outcome comes back through a promise, and the caller waits on the matching
 * future with a time limit. A pair is kept as one compact JSON object, so a single keyring entry
 * holds both the name and the secret.
 */
#include "shell/credentialstore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QThread>
#include <qt5keychain/keychain.h>

#include <chrono>
#include <future>
#include <memory>

#include "shell/timings.h"
#include "shell/writelog.h"

namespace {

const char kService[] = "PlixConference";

// What a keyring job hands back to the waiting caller. The job fills its own
// answer and passes it by value through a promise, so a job that completes
// after its caller stopped waiting writes into nothing the caller uses.
struct JobResult {
  // Starts as an error, so the two ways out of runJob that get no answer count as failures without
  // setting a code.
  QKeychain::Error error = QKeychain::OtherError;
  QString errorText;
  QByteArray data;
};
using JobPromise = std::shared_ptr<std::promise<JobResult>>;

enum class JobKind { Read, Write, Delete };

// The thread on which all keyring jobs run, stopped when the application
// object is destroyed.
class KeyringThread {
 public:
  static KeyringThread &instance() {
    static KeyringThread *thread = new KeyringThread();
    return *thread;
  }

  // Starts the job on the keyring thread; false when that thread is gone.
  bool post(JobKind kind, const QString &entry, const QByteArray &data,
            const JobPromise &promise) {
    // The lock covers both the check and the queuing, so stopAtExit cannot clear the context
    // between them.
    QMutexLocker lock(&mutex);
    if (stopped || !context) return false;
    return QMetaObject::invokeMethod(
        context, [kind, entry, data, promise] { startJob(kind, entry, data, promise); },
        Qt::QueuedConnection);
  }

 private:
  KeyringThread() {
    // Without an application object the instance is marked stopped for good, since it is built
    // only once; later posts then return false.
    if (!QCoreApplication::instance()) {
      stopped = true;
      return;
    }
    thread.setObjectName("keyring");
    context = new QObject();
    context->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, context, &QObject::deleteLater);
    thread.start();
    // Runs while the application object is being destroyed, which ends the thread although the
    // instance itself is never deleted.
    qAddPostRoutine(&KeyringThread::stopAtExit);
  }

  static void stopAtExit() {
    KeyringThread &self = instance();
    {
      QMutexLocker lock(&self.mutex);
      self.stopped = true;
      self.context = nullptr;
    }
    self.thread.quit();
    self.thread.wait();
  }

  static void startJob(JobKind kind, const QString &entry, const QByteArray &data,
                       const JobPromise &promise) {
    QKeychain::Job *job = nullptr;
    if (kind == JobKind::Read) {
      job = new QKeychain::ReadPasswordJob(kService);
    } else if (kind == JobKind::Write) {
      auto *write = new QKeychain::WritePasswordJob(kService);
      write->setBinaryData(data);
      job = write;
    } else {
      job = new QKeychain::DeletePasswordJob(kService);
    }
    job->setKey(entry);
    // With no keyring backend the job fails rather than falling back to plain-text settings.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // The job deletes itself after this signal, so everything needed is copied out here; the
    // captured shared pointer keeps the promise alive even when the caller has given up.
    QObject::connect(job, &QKeychain::Job::finished, [kind, promise](QKeychain::Job *finished) {
      JobResult answer;
      answer.error = finished->error();
      answer.errorText = finished->errorString();
      if (kind == JobKind::Read && finished->error() == QKeychain::NoError)
        answer.data = static_cast<QKeychain::ReadPasswordJob *>(finished)->binaryData();
      promise->set_value(std::move(answer));
    });
    job->start();
  }

  QMutex mutex;
  bool stopped = false;
  QThread thread;
  QObject *context = nullptr;
};

const char *kindName(JobKind kind) {
  switch (kind) {
    case JobKind::Read: return "read";
    case JobKind::Write: return "write";
    case JobKind::Delete: return "delete";
  }
  return "";
}

// Runs one job and waits for it. The result's error tells the outcome.
JobResult runJob(JobKind kind, const QString &entry, const QByteArray &data = {}) {
  auto promise = std::make_shared<std::promise<JobResult>>();
  std::future<JobResult> answer = promise->get_future();
  const int waitMs = Timings::instance().keyringWaitMs;
  JobResult result;
  if (!KeyringThread::instance().post(kind, entry, data, promise))
    result.errorText = "the keyring thread is not running";
  else if (answer.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready)
    result.errorText = QStringLiteral("no answer within %1 ms").arg(waitMs);
  else
    result = answer.get();
  // A missing entry is a normal outcome when reading or deleting, but a failure when writing.
  const bool ok = result.error == QKeychain::NoError ||
                  (kind != JobKind::Write && result.error == QKeychain::EntryNotFound);
  if (!ok)
    TRACE_LOG(LOG_SEVERITY_WARNING, "Keyring %s of \"%s\" failed, nothing is remembered: %s", kindName(kind),
              entry.toUtf8().constData(), result.errorText.toUtf8().constData());
  return result;
}

bool answered(const JobResult &result) {
  return result.error == QKeychain::NoError || result.error == QKeychain::EntryNotFound;
}

}  // namespace

bool CredentialStore::save(const QString &entry, const Credentials &credentials) {
  // Only a pair with both parts empty is a removal; a user name without a secret is still written.
  // Removing an absent entry succeeds.
  if (credentials.isEmpty()) return answered(runJob(JobKind::Delete, entry));
  const QJsonObject pair{{"user", credentials.userName}, {"secret", credentials.secret}};
  return runJob(JobKind::Write, entry, QJsonDocument(pair).toJson(QJsonDocument::Compact)).error ==
         QKeychain::NoError;
}

bool CredentialStore::read(const QString &entry, Credentials *credentials) {
  *credentials = Credentials();
  const JobResult result = runJob(JobKind::Read, entry);
  if (result.error != QKeychain::NoError) return result.error == QKeychain::EntryNotFound;
  // Data that is not a JSON object yields an empty object, so the pair stays empty and the call
  // still returns true.
  const QJsonObject pair = QJsonDocument::fromJson(result.data).object();
  credentials->userName = pair.value("user").toString();
  credentials->secret = pair.value("secret").toString();
  return true;
}
