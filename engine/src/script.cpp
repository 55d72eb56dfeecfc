/*
 * Holds the scripted answers, delays, gates and proxy demand that steer entry points, and loads
 * them from JSON. A script is parsed into a DataFile, checked by scriptFits and then applied
 * through the same setters that callers can use directly. A calling thread can be kept in hold by
 * a closed gate and then a delay, while take hands out the next answer for its entry. One mutex
 * guards the state, and one condition variable serves both the held threads and those in
 * waitBlocked.
 */
#include "script.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

#include "datafile.h"
#include "engine/recordjson.h"

namespace qv {

namespace {

// A null result means the key is absent; a key that is present gives a record, whatever its value.
template <class Record>
std::shared_ptr<Record> recordFrom(const QJsonObject &object, const char *key) {
  if (!object.contains(QLatin1String(key))) return nullptr;
  auto record = std::make_shared<Record>();
  RecordJson::fromJson(object.value(QLatin1String(key)), *record);
  return record;
}

// With just an entry name, the answer is HTTP 200, status 1, used once.
ScriptedAnswer answerFrom(const QJsonObject &object) {
  ScriptedAnswer answer;
  answer.httpStatus = object.value("http").toInt(200);
  answer.status = object.value("status").toInt(1);
  answer.message = object.value("message").toString().toStdString();
  answer.repeat = object.value("repeat").toInt(1);
  answer.conferenceInfo = recordFrom<ConferenceInfo>(object, "conferenceInfo");
  answer.voipConfig = recordFrom<VOIPConfig>(object, "voipConfig");
  answer.ssoUser = recordFrom<SSOUser>(object, "ssoUser");
  answer.idpResponse = recordFrom<IDPResponse>(object, "idpResponse");
  // Assigned only if the key is there, so an absent key leaves the field as ScriptedAnswer starts
  // it.
  if (object.contains("participantId")) answer.participantId = object.value("participantId").toInt();
  if (object.contains("token")) answer.token = object.value("token").toString().toStdString();
  if (object.contains("fileBytes"))
    answer.fileBytes =
        QByteArray::fromBase64(object.value("fileBytes").toString().toLatin1()).toStdString();
  return answer;
}

}  // namespace

static void checkAnswer(DataFile &data, const QJsonValue &value, const std::string &place) {
  if (!data.expectValue(value, place, DataFile::Object)) return;
  const QJsonObject answer = value.toObject();
  data.expect(answer, place, "entry", DataFile::Text, true);
  for (const char *field : {"http", "status", "repeat", "participantId"})
    data.expect(answer, place, field, DataFile::Integer);
  for (const char *field : {"message", "token", "fileBytes"}) data.expect(answer, place, field, DataFile::Text);
  // Decoded strictly here because answerFrom uses the lenient decoder, which skips invalid
  // characters and would turn a typing error into different bytes.
  if (data.ok() && answer.contains("fileBytes") &&
      !QByteArray::fromBase64Encoding(answer.value("fileBytes").toString().toLatin1(),
                                      QByteArray::AbortOnBase64DecodingErrors))
    data.refuse(DataFile::join(place, "fileBytes"), "must be Base64");
  data.expectRecord<ConferenceInfo>(answer, place, "conferenceInfo");
  data.expectRecord<VOIPConfig>(answer, place, "voipConfig");
  data.expectRecord<SSOUser>(answer, place, "ssoUser");
  data.expectRecord<IDPResponse>(answer, place, "idpResponse");
}

bool scriptFits(DataFile &data) {
  if (!data.ok()) return false;
  // A script is either a bare array of answers or an object with named parts. Places in messages
  // follow the form: "[0]" or "answers[0]".
  const bool bare = data.root().isArray();
  const QJsonObject root = data.root().toObject();
  if (!bare) {
    data.expect(root, "", "answers", DataFile::Array);
    if (data.expect(root, "", "delays", DataFile::Object)) {
      const QJsonObject delays = root.value("delays").toObject();
      for (auto it = delays.begin(); it != delays.end(); ++it)
        data.expectValue(*it, "delays." + it.key().toStdString(), DataFile::Integer);
    }
    if (data.expect(root, "", "gates", DataFile::Array)) {
      const QJsonArray gates = root.value("gates").toArray();
      for (int i = 0; i < gates.size(); ++i)
        data.expectValue(gates.at(i), "gates[" + std::to_string(i) + "]", DataFile::Text);
    }
    if (data.expect(root, "", "proxy", DataFile::Object))
      for (const char *field : {"user", "password"})
        data.expect(root.value("proxy").toObject(), "proxy", field, DataFile::Text);
  }
  const QJsonArray answers = bare ? data.root().toArray() : root.value("answers").toArray();
  for (int i = 0; i < answers.size() && data.ok(); ++i)
    checkAnswer(data, answers.at(i), std::string(bare ? "" : "answers") + "[" + std::to_string(i) + "]");
  return data.ok();
}

void Script::push(const std::string &entry, ScriptedAnswer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[entry].push_back(std::move(answer));
}

std::optional<ScriptedAnswer> Script::take(const std::string &entry) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = answers_.find(entry);
  if (it == answers_.end() || it->second.empty()) return std::nullopt;
  ScriptedAnswer &front = it->second.front();
  ScriptedAnswer answer = front;
  // The copy is taken first, as the pop destroys the original. A repeat of 2 serves two calls: the
  // first leaves 1, the second reaches 0 and removes it. With 0 or less the answer stays in front,
  // and later ones for the entry are not reached until clear.
  if (front.repeat > 0 && --front.repeat == 0) it->second.pop_front();
  return answer;
}

void Script::setDelay(const std::string &entry, int milliseconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Zero or a negative value removes the delay.
  if (milliseconds > 0)
    delays_[entry] = milliseconds;
  else
    delays_.erase(entry);
}

void Script::setGate(const std::string &entry, bool closed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed)
      closedGates_.insert(entry);
    else
      closedGates_.erase(entry);
  }
  changed_.notify_all();
}

// Returns false if the call was aborted. shouldAbort runs with mutex_ held, so it must not call
// back into this object. It is looked at only on a wake-up or when the delay ends, so whoever
// changes its outcome should call wakeAll.
bool Script::hold(const std::string &entry, const std::function<bool()> &shouldAbort) {
  auto aborted = [&] { return shouldAbort && shouldAbort(); };
  std::unique_lock<std::mutex> lock(mutex_);
  ++waiting_[entry];
  // Tells waitBlocked that one more thread has arrived.
  changed_.notify_all();
  changed_.wait(lock, [&] { return !closedGates_.count(entry) || aborted(); });
  --waiting_[entry];
  changed_.notify_all();
  if (aborted()) return false;
  // Looked up after the gate opens, so a delay set while the thread was held still counts.
  const auto delay = delays_.find(entry);
  if (delay == delays_.end()) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay->second);
  // Other notifications do not cut the delay short, because the predicate tests just the abort.
  changed_.wait_until(lock, until, aborted);
  return !aborted();
}

// Taking the lock for a moment closes a gap: a thread that has just found no abort holds the mutex
// until it sleeps, so the notification cannot fall between its check and its wait.
void Script::wakeAll() {
  { std::lock_guard<std::mutex> lock(mutex_); }
  changed_.notify_all();
}

bool Script::waitBlocked(const std::string &entry, int count, int timeoutMs) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    // The gate must be closed too, since threads just released by setGate stay counted until they
    // wake.
    return closedGates_.count(entry) && waiting_[entry] >= count;
  });
}

// An empty optional lifts the demand.
void Script::requireProxy(std::optional<ProxyCredentials> credentials) {
  std::lock_guard<std::mutex> lock(mutex_);
  proxy_ = std::move(credentials);
}

std::optional<ProxyCredentials> Script::requiredProxy() {
  std::lock_guard<std::mutex> lock(mutex_);
  return proxy_;
}

bool Script::load(const std::string &json) {
  DataFile data("script", "(text)");
  data.parse(QByteArray::fromStdString(json));
  return apply(data);
}

bool Script::loadFile(const std::string &path) {
  DataFile data("script file", path);
  data.read();
  return apply(data);
}

bool Script::apply(DataFile &data) {
  scriptFits(data);
  // Nothing has been stored yet at this point, so a refused script leaves the earlier state as it
  // was.
  if (!data.report()) return false;
  // For a bare array this is an empty object, so the steps for delays, gates and proxy find
  // nothing to do.
  const QJsonObject root = data.root().toObject();
  const QJsonArray answers = data.root().isArray() ? data.root().toArray() : root.value("answers").toArray();
  for (const QJsonValue &value : answers) {
    const QJsonObject object = value.toObject();
    // Appended behind answers already queued for the entry; loading does not clear earlier ones.
    push(object.value("entry").toString().toStdString(), answerFrom(object));
  }
  const QJsonObject delays = root.value("delays").toObject();
  for (auto it = delays.begin(); it != delays.end(); ++it) setDelay(it.key().toStdString(), it.value().toInt());
  // Loading can close gates but not open them; that takes setGate or clear.
  for (const QJsonValue &gate : root.value("gates").toArray()) setGate(gate.toString().toStdString(), true);
  if (root.contains("proxy")) {
    const QJsonObject proxy = root.value("proxy").toObject();
    requireProxy(ProxyCredentials{proxy.value("user").toString().toStdString(),
                                  proxy.value("password").toString().toStdString()});
  }
  return true;
}

// waiting_ is left alone: threads still in hold will each subtract themselves, and a reset would
// drive the counts below zero. Emptying closedGates_ and notifying lets those threads go on.
void Script::clear() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.clear();
    delays_.clear();
    closedGates_.clear();
    proxy_.reset();
  }
  changed_.notify_all();
}

}  // namespace qv
