#pragma once

// The engine's meeting chat, one per process: started for a meeting by
// ChatInit, it keeps each meeting's public messages and presence, answers
// the program's requests and calls the program's chat callbacks on its own
// listener thread, never under its lock. The simulated attendees of the
// meeting answer the user's messages. While it runs, the chat reports its
// statistics every statistics period of the service (the messages sent and
// delivered, the presence notices sent and the seconds since its start, in
// the first four words). Tests post messages and presence of attendees and
// fire the error and statistics callbacks.
//
// Requests are journalled (handle 0, state "chat"), held at their gates and
// delays, and answered from the script first: a scripted answer's HTTP
// status becomes responseCode, its status resultType. While the script
// requires proxy credentials that the chat's proxy lacks, every request
// answers 407. Without a readable CA bundle the chat server is not trusted:
// requests answer responseCode 0.

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/quorvantis_chat_abi.h"
#include "script.h"

namespace qv {

class Listener;
class MediaThread;

class Chat {
 public:
  static Chat &instance();

  void init(const ChatConfig &config, const ChatProxySetting &proxy);
  void uninit();
  void changeProxy(const ChatProxySetting &proxy);
  // The program asks for its callbacks again after the network came back;
  // the simulated channel never loses them, so the call is only recorded.
  void reconnectCallbacks();
  int64_t timestamp();

  ChatAPIResponse *setPresence(const std::string &status, int64_t timeStamp, const std::string &recipient);
  ChatAPIResponse *send(const std::string &text, const std::list<std::string> &recipients, int64_t timeStamp);
  HistoryStatusList *statusHistory();
  // The next page of the public history: the count messages before the
  // oldest one a page of this chat session has given, newest first (the
  // newest messages for the session's first page). Pages end with an empty
  // one.
  HistoryMessageList *publicHistory(int count);
  ChatAPIResponse *unshare(const std::string &fileId, const std::string &fileName,
                           const std::list<std::string> &recipients, int64_t timeStamp);
  int share(const std::string &fileId, const std::string &filePath, const std::list<std::string> &recipients,
            int64_t timeStamp);
  int download(const std::string &fileId, const std::string &savePath);
  int abort(const char *entry, const std::string &fileId);

  // Test controls: an attendee's message (stored when public) or presence
  // reaches the program; false while the chat is not running.
  bool post(const ChatMessageEntry &message);
  // An attendee's file: downloads of its id copy contentPath.
  bool offer(const ChatMessageEntry &message, const std::string &contentPath);
  bool presence(const PresenceStatusEntry &entry);
  // Fires the HTTP-error callback; the ticket's result is the credential
  // buffer the callback left (1 once it has returned).
  int fireHttpError(const ChatAPIResponse &response, const std::string &user, const std::string &password);
  int httpErrorResult(int ticket, char *buffer1024);
  bool fireStatistics(const MeetingStatistics &statistics);
  // The statistics period from now on, in place of the service's (0: no
  // reports); a running chat starts counting it anew.
  void setStatisticsPeriod(int milliseconds);
  // Forgets the rooms and stops the reports until a period is set again.
  void reset();

 private:
  Chat() = default;
  struct Room {
    std::list<ChatMessageEntry> publicMessages;  // oldest first
    PresenceMap presence;
    std::map<std::string, std::string> files;  // file id -> shared path
  };

  // Journals and holds the request; the answer that replaces the chat's
  // own, if any (scripted, 407 or untrusted server).
  std::optional<ChatAPIResponse> admit(const char *entry, std::vector<std::string> args);
  template <class Record>
  Record *keep(std::shared_ptr<Record> record);
  // Runs the delivery on the listener thread with the callbacks of now.
  bool deliver(const std::function<void(const ChatConfig &)> &delivery);
  void answerAsAttendee(const std::string &text, const std::list<std::string> &recipients);
  // The session's figures as the statistics callback reports them.
  MeetingStatistics sessionStatistics();
  // Replaces the reporting thread by one with the current period (none
  // while the chat is stopped). Never called under mutex_.
  void restartStatistics();
  ChatMessageEntry ownEntry(const std::string &text, const std::list<std::string> &recipients, int64_t timeStamp);

  std::mutex mutex_;
  bool running_ = false;
  bool trusted_ = false;
  ChatConfig config_;
  ChatProxySetting proxy_;
  std::shared_ptr<Listener> listener_;
  std::map<std::string, Room> rooms_;  // by meeting id
  int64_t lastStamp_ = 0;
  // Position in the room's public messages of the oldest one a history page
  // of this session has given; none until a page gave one.
  std::optional<size_t> historyStart_;
  // The session's figures (under mutex_).
  int messagesSent_ = 0;
  int messagesDelivered_ = 0;
  int presenceSent_ = 0;
  std::chrono::steady_clock::time_point startedAt_;
  std::optional<int> statisticsPeriodMs_;  // set by a test in place of the service's
  std::mutex statisticsMutex_;             // guards statistics_ (taken before mutex_)
  std::unique_ptr<MediaThread> statistics_;
  std::deque<std::shared_ptr<void>> kept_;
};

}  // namespace qv
