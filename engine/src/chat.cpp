/*
 * Simulates a chat server inside the process. A program's request passes admit(), which may answer
 * in the chat's place; otherwise the request changes or reads the current meeting's room under
 * mutex_. Results go back as raw pointers into records that kept_ owns, while callbacks are queued
 * through deliver() with a copy of the configuration. mutex_ is not recursive, so code that needs
 * deliver(), timestamp(), keep() or the service lets go of it first. init() must have run with a
 * readable certificate bundle before requests get the chat's own answers; rooms outlive uninit()
 * and go only with reset().
 */
#include "chat.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "bus.h"
#include "engine.h"
#include "listener.h"
#include "mediastreams.h"
#include "service.h"

namespace qv {

namespace {

// keep() trims to eight times this number, so the newest 64 records survive a trim. A pointer
// handed to the program is valid only while its record is among them.
constexpr size_t kKeptChatResults = 8;
constexpr int kAttendeeAnswerDelayMs = 200;

// The chat server is trusted only through a readable CA bundle.
bool readableCertificateBundle(const std::string &path) {
  // A path that cannot be opened needs no check of its own: it reads as empty text, in which the
  // marker is not found.
  if (path.empty()) return false;
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return text.find("-----BEGIN CERTIFICATE-----") != std::string::npos;
}

// Flattens a recipient list for the journal: "3" and "7" become "3,7", and an empty list becomes
// the empty text.
std::string joined(const std::list<std::string> &items) {
  std::string text;
  for (const std::string &item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

// Local time on a 12-hour clock, such as "01:05 PM" for 13:05 in the C locale.
std::string displayTime() {
  const std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%I:%M %p", std::localtime(&now));
  return text;
}

// Everybody is addressed by an empty list or by "All" first.
bool isPublic(const std::list<std::string> &recipients) { return recipients.empty() || recipients.front() == "All"; }

bool fileExists(const std::string &path) { return std::ifstream(path).good(); }

// Opening at the end makes the first tellg() the size. The -1 for a file that cannot be opened
// lets share() tell it from an empty file, which gives 0.
int64_t fileSize(const std::string &path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  return file ? int64_t(file.tellg()) : -1;
}

}  // namespace

Chat &Chat::instance() {
  static Chat *chat = new Chat();  // never destroyed: its listener may still run at exit
  return *chat;
}

// The common gate of the requests. An empty optional means the caller does the work itself; any
// other value is the final answer, and the caller must leave the rooms alone. The order decides
// which answer wins: proxy refusal first, then the script, then the unreachable server. A scripted
// answer therefore works even while the chat is stopped.
std::optional<ChatAPIResponse> Chat::admit(const char *entry, std::vector<std::string> args) {
  engine().journal().add(entry, 0, "chat", std::move(args));
  engine().script().hold(entry, [] { return false; });
  ChatProxySetting proxy;
  bool available;
  {
    // Read only after the hold, so an init, uninit or proxy change made while the request was held
    // counts for it. The lock ends before the engine is asked.
    std::lock_guard<std::mutex> lock(mutex_);
    proxy = proxy_;
    available = running_ && trusted_;
  }
  ChatAPIResponse answer;
  // The engine checks credentials in its REST form, so user and password are carried over; the
  // host plays no part in this check.
  RestProxySetting asRest;
  asRest.user = proxy.proxyUser;
  asRest.password = proxy.proxyPassword;
  if (!engine().proxyCredentialsAccepted(asRest)) {
    answer.responseCode = 407;
    answer.message = "Proxy Authentication Required";
    return answer;
  }
  if (const std::optional<ScriptedAnswer> scripted = engine().script().take(entry)) {
    answer.responseCode = scripted->httpStatus;
    answer.message = scripted->message;
    answer.resultType = scripted->status;
    return answer;
  }
  // responseCode keeps its default here; the message tells why.
  if (!available) {
    answer.message = "Chat server not reached";
    return answer;
  }
  return std::nullopt;
}

template <class Record>
Record *Chat::keep(std::shared_ptr<Record> record) {
  // Takes mutex_ itself, so code already holding it pushes to kept_ directly instead of calling
  // this.
  std::lock_guard<std::mutex> lock(mutex_);
  kept_.push_back(record);
  while (kept_.size() > kKeptChatResults * 8) kept_.pop_front();
  return record.get();
}

// Queues a callback for the listener thread and returns without waiting for it. False means
// nothing was queued by this call or the listener refused it.
bool Chat::deliver(const std::function<void(const ChatConfig &)> &delivery) {
  std::shared_ptr<Listener> listener;
  ChatConfig config;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || !trusted_ || !listener_) return false;
    // The shared pointer keeps the listener alive if uninit() drops it before the post below. The
    // copied configuration means a delivery already queued still uses the callbacks it was queued
    // with, even after a new init().
    listener = listener_;
    config = config_;
  }
  return listener->post([delivery, config] { delivery(config); });
}

void Chat::init(const ChatConfig &config, const ChatProxySetting &proxy) {
  engine().journal().add("ChatInit", 0, "chat",
                         {config.displayName, config.userID, config.meetingID, config.memberID, config.caFilePath,
                          std::to_string(config.messageLengthLimit), std::to_string(config.fileSizeLimit),
                          proxy.proxyHostPort, proxy.proxyUser});
  engine().script().hold("ChatInit", [] { return false; });
  std::shared_ptr<Listener> previous;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // A second init() without uninit() is allowed: the old listener is swapped out under the lock
    // and stopped once the lock is free.
    previous = listener_;
    config_ = config;
    proxy_ = proxy;
    trusted_ = readableCertificateBundle(config.caFilePath);
    running_ = true;
    // Paging starts again at the newest message. rooms_ is left as it is, so a new session of the
    // same meeting still finds its earlier messages.
    historyStart_.reset();
    messagesSent_ = messagesDelivered_ = presenceSent_ = 0;
    startedAt_ = std::chrono::steady_clock::now();
    listener_ = Listener::start();
  }
  if (previous) previous->stop(false);
  restartStatistics();
}

void Chat::uninit() {
  engine().journal().add("ChatUnInit", 0, "chat", {});
  engine().script().hold("ChatUnInit", [] { return false; });
  std::shared_ptr<Listener> listener;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag and the listener change under one lock, so deliver() sees either a running chat
    // with its listener or a stopped one.
    running_ = false;
    listener = std::move(listener_);
  }
  if (listener) listener->stop(false);
  restartStatistics();
}

// Takes effect with the next request, since admit() reads proxy_ anew each time.
void Chat::changeProxy(const ChatProxySetting &proxy) {
  engine().journal().add("ChatChangeProxySettings", 0, "chat",
                         {proxy.proxyHostPort, proxy.proxyUser, proxy.proxyEnabled ? "true" : "false"});
  std::lock_guard<std::mutex> lock(mutex_);
  proxy_ = proxy;
}

void Chat::reconnectCallbacks() { engine().journal().add("ChatReconnectCallbacks", 0, "chat", {}); }

int64_t Chat::timestamp() {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  std::lock_guard<std::mutex> lock(mutex_);
  // Stamps strictly increase, even within one millisecond or when the clock is set back: after
  // 1000, a clock still at 1000 gives 1001, and one at 900 then gives 1002.
  lastStamp_ = std::max(now, lastStamp_ + 1);
  return lastStamp_;
}

ChatAPIResponse *Chat::setPresence(const std::string &status, int64_t timeStamp, const std::string &recipient) {
  auto result = std::make_shared<ChatAPIResponse>();
  if (std::optional<ChatAPIResponse> answer =
          admit("ChatSetPresenceStatus", {status, std::to_string(timeStamp), recipient})) {
    *result = *answer;
    // A failing answer gets the presence failure type in place of the one from the script; 200 and
    // 204 keep theirs.
    if (result->responseCode != 200 && result->responseCode != 204) result->resultType = CHAT_STATUS_SENDING_FAILED;
    return keep(result);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Keyed by user id, so a repeated status replaces the earlier one.
  PresenceStatusEntry &entry = rooms_[config_.meetingID].presence[config_.userID];
  // Without a recipient the entry carries "0", the same value the attendees' entries get.
  entry = {config_.displayName, config_.userID, status, recipient.empty() ? "0" : recipient};
  ++presenceSent_;
  result->responseCode = 200;
  result->resultType = CHAT_STATUS_MESSAGE_SENT;
  kept_.push_back(result);
  return result.get();
}

// Builds an entry in the user's name. It reads config_ without locking, so the caller must hold
// mutex_.
ChatMessageEntry Chat::ownEntry(const std::string &text, const std::list<std::string> &recipients, int64_t timeStamp) {
  ChatMessageEntry entry;
  entry.senderParticipantName = config_.displayName;
  entry.senderParticipantID = config_.userID;
  entry.messageText = text;
  entry.chatMessageType = "Text";
  entry.recipientParticipantList = recipients;
  entry.messageTimeStamp = timeStamp;
  entry.displayTimeString = displayTime();
  entry.isPrivate = !isPublic(recipients);
  return entry;
}

// Public messages are stored in the room; private ones are only counted and answered, so they
// don't appear in publicHistory().
ChatAPIResponse *Chat::send(const std::string &text, const std::list<std::string> &recipients, int64_t timeStamp) {
  auto result = std::make_shared<ChatAPIResponse>();
  if (std::optional<ChatAPIResponse> answer =
          admit("ChatSendMessage", {text, joined(recipients), std::to_string(timeStamp)})) {
    *result = *answer;
    return keep(result);
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The limit counts bytes, not characters, and zero or less means no limit. With a limit of 5,
    // "hello" passes and "hello!" gets 413, without being stored, counted or answered.
    if (config_.messageLengthLimit > 0 && text.size() > size_t(config_.messageLengthLimit)) {
      result->responseCode = 413;
      result->resultType = CHAT_MESSAGE_FAILED;
      kept_.push_back(result);
      return result.get();
    }
    if (isPublic(recipients)) rooms_[config_.meetingID].publicMessages.push_back(ownEntry(text, recipients, timeStamp));
    ++messagesSent_;
    result->responseCode = 200;
    result->resultType = CHAT_MESSAGE_SENT;
    kept_.push_back(result);
  }
  // Called after the block above has released mutex_, which answerAsAttendee() takes again.
  answerAsAttendee(text, recipients);
  return result.get();
}

// A present attendee of the meeting (the addressed one of a private
// message) writes back.
void Chat::answerAsAttendee(const std::string &text, const std::list<std::string> &recipients) {
  std::string meetingId, ownId;
  {
    // Copied out so that the service is asked without the lock held.
    std::lock_guard<std::mutex> lock(mutex_);
    meetingId = config_.meetingID;
    ownId = config_.userID;
  }
  for (const ParticipantInfo &attendee : engine().service().presentWebParticipants(meetingId)) {
    const std::string id = std::to_string(attendee.participantId);
    // Skips the user, and for a private message everyone but its first recipient. With own id "7"
    // and recipients {"12"}, attendees 7 and 9 are passed over and 12 answers.
    if (id == ownId || (!isPublic(recipients) && recipients.front() != id)) continue;
    ChatMessageEntry answer;
    answer.senderParticipantName = attendee.user.firstName + " " + attendee.user.lastName;
    answer.senderParticipantID = id;
    answer.messageText = "Got it: " + text;
    answer.chatMessageType = "Text";
    // A private answer names its sender first: the conversation it belongs to.
    if (!isPublic(recipients)) answer.recipientParticipantList = {id, ownId};
    answer.isPrivate = !isPublic(recipients);
    // Answers later from a thread of its own, so send() returns first. Capturing this is sound
    // because the instance is never destroyed, and post() drops the answer if the chat has stopped
    // by then.
    std::thread([this, answer] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kAttendeeAnswerDelayMs));
      post(answer);
    }).detach();
    // One answer per message: the first match ends the loop, and a message to which nobody matches
    // stays unanswered.
    return;
  }
}

HistoryStatusList *Chat::statusHistory() {
  auto result = std::make_shared<HistoryStatusList>();
  if (std::optional<ChatAPIResponse> answer = admit("ChatGetStatusHistory", {})) {
    result->response = *answer;
    if (answer->responseCode != 200 && answer->responseCode != 204)
      result->response.resultType = CHAT_STATUS_UPDATE_FAILED;
    return keep(result);
  }
  std::string meetingId;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    meetingId = config_.meetingID;
  }
  const std::vector<ParticipantInfo> present = engine().service().presentWebParticipants(meetingId);
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy: the attendees added below go into the answer, not into the room.
  result->statuses = rooms_[meetingId].presence;
  for (const ParticipantInfo &participant : present) {
    const std::string id = std::to_string(participant.participantId);
    // A status recorded in the room wins; "Online" is only the default for present attendees who
    // have none.
    if (!result->statuses.count(id))
      result->statuses[id] = {participant.user.firstName + " " + participant.user.lastName, id, "Online", "0"};
  }
  result->response.responseCode = 200;
  result->response.resultType = CHAT_STATUS_UPDATE_SUCCESS;
  kept_.push_back(result);
  return result.get();
}

HistoryMessageList *Chat::publicHistory(int count) {
  auto result = std::make_shared<HistoryMessageList>();
  // A request answered by admit() gives an empty page, since this record is returned without the
  // code or message.
  if (admit("ChatGetLimitedPublicMessageHistory", {std::to_string(count)})) return keep(result);
  std::lock_guard<std::mutex> lock(mutex_);
  // New messages are only ever appended, so a position stays the message's.
  const std::list<ChatMessageEntry> &messages = rooms_[config_.meetingID].publicMessages;
  // With ten messages and a count of 4, the pages cover positions 9 to 6, 5 to 2, 1 to 0, and then
  // nothing.
  const size_t end = historyStart_.value_or(messages.size());
  // Both bounds guard the unsigned subtraction: a negative count becomes 0, and a count beyond the
  // start is cut to what is left.
  const size_t begin = end - std::min(end, size_t(std::max(count, 0)));
  // Starts one past the page's newest message, hence the decrement before each read below.
  auto it = std::next(messages.begin(), std::ptrdiff_t(end));
  for (size_t position = end; position > begin; --position) result->messages.push_back(*--it);
  // An empty page must not set the position. In a room still without messages it would fix it at
  // 0, and messages arriving later would never be paged.
  if (begin < end) historyStart_ = begin;
  kept_.push_back(result);
  return result.get();
}

int Chat::share(const std::string &fileId, const std::string &filePath, const std::list<std::string> &recipients,
                int64_t timeStamp) {
  if (std::optional<ChatAPIResponse> answer =
          admit("ChatFileShare", {fileId, filePath, joined(recipients), std::to_string(timeStamp)}))
    return answer->responseCode;
  // Measured before the lock is taken, so that file access doesn't hold up the chat.
  const int64_t size = fileSize(filePath);
  // Carries the outcome of either case: the code is set to 200 below once the file has been
  // accepted.
  ChatAPIResponse failure;
  failure.responseCode = 500;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (size < 0) {
      failure.resultType = CHAT_FILE_NOT_FOUND;
    } else if (config_.fileSizeLimit > 0 && size > int64_t(config_.fileSizeLimit) * 1024) {
      failure.resultType = CHAT_FILE_UPLOAD_FAILED;
    } else {
      Room &room = rooms_[config_.meetingID];
      // Only the path is recorded; the content is read from there when download() is called.
      room.files[fileId] = filePath;
      // Takes the name after the last slash: "/tmp/a.txt" gives "a.txt". Without a slash, npos + 1
      // wraps to 0 and the whole path is used.
      ChatMessageEntry entry = ownEntry(filePath.substr(filePath.find_last_of('/') + 1), recipients, timeStamp);
      entry.chatMessageType = "File";
      entry.sharedFileName = entry.messageText;
      entry.sharedFileID = fileId;
      entry.sharedFileSize = size;
      entry.sharedFileURL = "file://" + filePath;
      if (isPublic(recipients)) room.publicMessages.push_back(entry);
      failure.responseCode = 200;
    }
  }
  if (failure.responseCode != 200) {
    // The caller sees 500 for a missing file and an oversized one alike; the result type passed to
    // the callback tells them apart.
    deliver([failure](const ChatConfig &config) {
      ChatAPIResponse response = failure;
      char unused[kProxyCredentialBufferSize] = {};
      if (config.onHttpError) config.onHttpError(config.userData, &response, unused);
    });
    return failure.responseCode;
  }
  // Both reports are made in one delivery, so they reach the program in this order.
  deliver([fileId](const ChatConfig &config) {
    if (!config.onFileStatus) return;
    FileShareStatus progress{fileId, 0, 100};
    config.onFileStatus(config.userData, &progress);
    FileShareStatus finished{fileId, 1, 100};
    config.onFileStatus(config.userData, &finished);
  });
  return 200;
}

int Chat::download(const std::string &fileId, const std::string &savePath) {
  if (std::optional<ChatAPIResponse> answer = admit("ChatFileDownload", {fileId, savePath}))
    return answer->responseCode;
  std::string source;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto &files = rooms_[config_.meetingID].files;
    // Looked up with count() first, because indexing would insert an entry for an unknown id. Such
    // an id leaves source empty, which counts as a failed copy.
    if (files.count(fileId)) source = files[fileId];
  }
  std::ifstream in(source, std::ios::binary);
  std::ofstream out(savePath, std::ios::binary | std::ios::trunc);
  // The flush brings out write errors still hidden in the buffer before success is reported.
  const bool copied = !source.empty() && in && out && (out << in.rdbuf()) && out.flush();
  deliver([fileId, copied](const ChatConfig &config) {
    if (!copied) {
      ChatAPIResponse response{500, "", CHAT_FILE_DOWNLOAD_FAILED};
      char unused[kProxyCredentialBufferSize] = {};
      if (config.onHttpError) config.onHttpError(config.userData, &response, unused);
      return;
    }
    if (!config.onFileStatus) return;
    FileShareStatus progress{fileId, 0, 100};
    config.onFileStatus(config.userData, &progress);
    FileShareStatus finished{fileId, 3, 100};
    config.onFileStatus(config.userData, &finished);
  });
  return copied ? 200 : 500;
}

// The caller passes the entry name under which the request is journalled and scripted. download()
// copies before it returns, so there is no transfer to cancel: only the status report goes out and
// the room's files stay.
int Chat::abort(const char *entry, const std::string &fileId) {
  if (std::optional<ChatAPIResponse> answer = admit(entry, {fileId})) return answer->responseCode;
  deliver([fileId](const ChatConfig &config) {
    FileShareStatus answered{fileId, 2, 1};
    if (config.onFileStatus) config.onFileStatus(config.userData, &answered);
  });
  return 200;
}

ChatAPIResponse *Chat::unshare(const std::string &fileId, const std::string &fileName,
                               const std::list<std::string> &recipients, int64_t timeStamp) {
  auto result = std::make_shared<ChatAPIResponse>();
  if (std::optional<ChatAPIResponse> answer =
          admit("ChatFileUnShare", {fileId, fileName, joined(recipients), std::to_string(timeStamp)})) {
    *result = *answer;
    return keep(result);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Room &room = rooms_[config_.meetingID];
  // erase() returns 0 for an id that is not shared, which also makes a second unshare of the same
  // file fail.
  if (!room.files.erase(fileId)) {
    *result = {500, fileId, CHAT_FILE_DELETE_FAILED};
  } else {
    // The withdrawal is appended as a message of its own and the original entry stays, because
    // removing it would shift the positions publicHistory() relies on.
    ChatMessageEntry entry = ownEntry("File UnShared", recipients, timeStamp);
    entry.chatMessageType = "File";
    entry.sharedFileName = fileName;
    entry.sharedFileID = fileId;
    if (isPublic(recipients)) room.publicMessages.push_back(entry);
    *result = {200, fileId, CHAT_FILE_DELETE_SUCCESS};
  }
  kept_.push_back(result);
  return result.get();
}

bool Chat::offer(const ChatMessageEntry &message, const std::string &contentPath) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return false;
    // Registered before the message is posted, so a program that downloads from within its message
    // callback already finds the file.
    rooms_[config_.meetingID].files[message.sharedFileID] = contentPath;
  }
  return post(message);
}

bool Chat::post(const ChatMessageEntry &message) {
  ChatMessageEntry entry = message;
  // Done before the lock below, since timestamp() takes mutex_ itself. A stamp or display time the
  // caller has set is kept.
  if (entry.messageTimeStamp == 0) entry.messageTimeStamp = timestamp();
  if (entry.displayTimeString.empty()) entry.displayTimeString = displayTime();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return false;
    Room &room = rooms_[config_.meetingID];
    if (isPublic(entry.recipientParticipantList)) room.publicMessages.push_back(entry);
    // Writing counts as being present: the sender becomes "Online", replacing any status recorded
    // before.
    room.presence[entry.senderParticipantID] = {entry.senderParticipantName, entry.senderParticipantID, "Online", "0"};
    ++messagesDelivered_;
  }
  return deliver([entry](const ChatConfig &config) {
    if (!config.onMessage) return;
    // Lives only during the callback, so the program must copy what it wants to keep.
    ReceivedMessage received;
    received.messages.push_back(entry);
    received.senderPresence[entry.senderParticipantID] = {entry.senderParticipantName, entry.senderParticipantID,
                                                          "Online", "0"};
    config.onMessage(config.userData, &received);
  });
}

bool Chat::presence(const PresenceStatusEntry &entry) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return false;
    rooms_[config_.meetingID].presence[entry.participantId] = entry;
  }
  return deliver([entry](const ChatConfig &config) {
    if (!config.onStatusChange) return;
    ParticipantPresenceStatus status;
    status.changes[entry.participantId] = entry;
    config.onStatusChange(config.userData, &status);
  });
}

// Runs on a thread of its own rather than through deliver(), so it needs a running chat but not a
// trusted server. Returns 0 when the chat is stopped or has no error callback.
int Chat::fireHttpError(const ChatAPIResponse &response, const std::string &user, const std::string &password) {
  ChatConfig config;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_ || !config_.onHttpError) return 0;
    config = config_;
  }
  return fireWithCredentials(user, password, [config, response](char *buffer) {
    // The callback takes a pointer it may write through, while the captured response is const.
    ChatAPIResponse copy = response;
    config.onHttpError(config.userData, &copy, buffer);
  });
}

// The qualified name is needed: unqualified, the call would find this member instead of the bus
// function.
int Chat::httpErrorResult(int ticket, char *buffer1024) { return qv::httpErrorResult(ticket, buffer1024) ? 1 : 0; }

bool Chat::fireStatistics(const MeetingStatistics &statistics) {
  return deliver([statistics](const ChatConfig &config) {
    if (config.onAppStats) config.onAppStats(config.userData, statistics);
  });
}

MeetingStatistics Chat::sessionStatistics() {
  std::lock_guard<std::mutex> lock(mutex_);
  MeetingStatistics statistics;
  statistics.words[0] = messagesSent_;
  statistics.words[1] = messagesDelivered_;
  statistics.words[2] = presenceSent_;
  // Whole seconds, rounded down, so 2.9 seconds report 2. The steady clock keeps the figure right
  // when the wall clock is changed.
  statistics.words[3] = int32_t(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - startedAt_).count());
  return statistics;
}

// The reports run on a thread of their own, which only hands them to the
// listener: stopping it never waits for the program.
void Chat::restartStatistics() {
  std::lock_guard<std::mutex> guard(statisticsMutex_);
  // The old reporting thread goes before a new one is made, so two never report side by side.
  // Since its reports take mutex_, that lock must not be held here.
  statistics_.reset();
  const int servicePeriod = engine().service().statisticsPeriodMs();
  int period;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!running_) return;
    // A period set by a test wins even when it is 0: with a service period of 5000, an unset value
    // gives 5000, while 0 starts no thread.
    period = statisticsPeriodMs_.value_or(servicePeriod);
  }
  if (period > 0) statistics_ = std::make_unique<MediaThread>(period, [this] { fireStatistics(sessionStatistics()); });
}

void Chat::setStatisticsPeriod(int milliseconds) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Negative values count as 0, which turns the reports off.
    statisticsPeriodMs_ = std::max(0, milliseconds);
  }
  restartStatistics();
}

void Chat::reset() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    rooms_.clear();
    // Must go together with the rooms: an old position would point past the end of the emptied
    // message list.
    historyStart_.reset();
    // As the simulation after a reset, the reports wait for a test to ask.
    statisticsPeriodMs_ = 0;
  }
  restartStatistics();
}

}  // namespace qv
