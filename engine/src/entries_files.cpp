// Statistics uploads, crash-log upload and file downloads.

#include <QCoreApplication>

#include <fstream>

#include "engine.h"
#include "engine/quorvantis_entrypoints.h"
#include "recordtext.h"
#include "service.h"

using namespace qv;

namespace {

// The first argument journaled is the raw memory of the record, sizeof bytes with any padding, so
// Statistics must be a flat structure: a string or pointer member would journal an address instead
// of its content. The caller's texts follow in order. The empty fill leaves the success that
// serve() sets, HTTP 200 with status 1.
template <class Statistics>
ServerResponse *upload(const char *entry, int handle, const Statistics &statistics, Args more) {
  Args args{argBytes(&statistics, sizeof statistics)};
  args.insert(args.end(), more.begin(), more.end());
  return serve<ServerResponse>(entry, handle, std::move(args), [](ServerResponse &, Handle &) {});
}

bool endsWith(const std::string &text, const std::string &tail) {
  // The length test must come first. For "a.xml" and "versioninfo.xml", 5 - 15 would wrap round to
  // a huge position and compare() would throw.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The service publishes the running version, so no update is offered.
std::string versionFile() {
  // The application's own version is the fallback when the service names none.
  std::string version = engine().service().latestVersion();
  if (version.empty()) version = QCoreApplication::applicationVersion().toStdString();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versioninfo>\n  <windows>\n    <version name=\"" + version +
         "\" mandatory=\"false\"/>\n    <updateurl name=\"\"/>\n  </windows>\n</versioninfo>\n";
}

// Returns HTTP-style numbers so that FileDownload() can pass them on. An existing file is cut to
// nothing on opening, so a write that fails afterwards does not leave the old content.
int writeFile(const std::string &path, const std::string &bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return 0;
  file.write(bytes.data(), std::streamsize(bytes.size()));
  return file ? 200 : 0;
}

}  // namespace

ServerResponse *UploadScreenShareStatistics(int handle, ScreenShareStatistics statistics, MeetingInfo meeting,
                                            const std::string &sessionId, const std::string &remotePresenter, void *,
                                            void *) {
  // The meeting is turned into text first, so it joins the other journal arguments as a string,
  // after the statistics bytes.
  return upload("UploadScreenShareStatistics", handle, statistics, {recordText(meeting), sessionId, remotePresenter});
}

ServerResponse *UploadScreenShareStatisticsViewer(int handle, ScreenViewerStatistics statistics, MeetingInfo meeting,
                                                  const std::string &sessionId, void *, void *) {
  return upload("UploadScreenShareStatisticsViewer", handle, statistics, {recordText(meeting), sessionId});
}

ServerResponse *UploadVideoTransmitStatistics(int handle, ScreenShareStatistics statistics, MeetingInfo meeting,
                                              const std::string &hostText, void *, void *) {
  return upload("UploadVideoTransmitStatistics", handle, statistics, {recordText(meeting), hostText});
}

ServerResponse *UploadVideoReceiveStatistics(int handle, ScreenViewerStatistics statistics, MeetingInfo meeting,
                                             const std::string &viewerNumber, void *, void *) {
  return upload("UploadVideoReceiveStatistics", handle, statistics, {recordText(meeting), viewerNumber});
}

ServerResponse *UploadMeetingStatistics(int handle, MeetingStatistics statistics, const std::string &meetingId,
                                        const std::string &meetingNumber, const std::string &participantId, void *,
                                        void *) {
  // Here the meeting is given by separate id and number strings, so no record has to be turned
  // into text.
  return upload("UploadMeetingStatistics", handle, statistics, {meetingId, meetingNumber, participantId});
}

ServerResponse *UploadAudioCallStatistics(int handle, AudioCallStatistics statistics, const std::string &meetingId,
                                          const std::string &meetingNumber, const std::string &participantId, void *,
                                          void *) {
  return upload("UploadAudioCallStatistics", handle, statistics, {meetingId, meetingNumber, participantId});
}

ServerResponse *UploadCrashLog(int handle, const std::string &zipPath, const std::string &description, void *,
                               void *) {
  return serve<ServerResponse>("UploadCrashLog", handle, {zipPath, description}, [&](ServerResponse &result, Handle &) {
    // The stream is opened only to see whether the file can be read, and it closes again within
    // the statement. A missing file is reported as status 0 under HTTP 200, not as an HTTP error.
    if (!std::ifstream(zipPath, std::ios::binary)) setResponse(result, 200, 0, "Crash log file not found");
  });
}

// Held downloads (gate or delay) return 0 at once when FileDownloadAbort is called.
int FileDownload(int handle, const std::string &url, const std::string &localPath, void *, void *) {
  std::string scriptedBytes;
  bool scriptedFile = false;
  // Passing true makes the call abortable. The scripted bytes are only collected during the call;
  // writing them waits until serveStatus() has returned the status.
  const int status = serveStatus(
      "FileDownload", handle, {url, localPath},
      [&](Handle &) { return endsWith(url, "versioninfo.xml") ? writeFile(localPath, versionFile()) : 404; }, true,
      [&](const ScriptedAnswer &answer) {
        // Whether there is a file is kept apart from its bytes, so a scripted empty file is still
        // written, as an empty one.
        scriptedFile = answer.fileBytes.has_value();
        scriptedBytes = answer.fileBytes.value_or(std::string());
      });
  // A scripted 404 with bytes leaves the local file untouched. With 204 the file is written and
  // 204 is returned, but a failed write turns either status into 0.
  if (scriptedFile && (status == 200 || status == 204)) return writeFile(localPath, scriptedBytes) ? status : 0;
  return status;
}

// Journals by itself and does not go through admit(), so the abort cannot be held at a gate.
int FileDownloadAbort(int handle) {
  try {
    int inFlight = 0;
    const bool open = engine().updateHandle(handle, [&](Handle &h) {
      // The count is read under the same lock that sets the flag, so both describe the same
      // moment.
      inFlight = h.callsInFlight;
      h.abortDownload = true;
    });
    engine().journal().add("FileDownloadAbort", handle, open ? "open" : "released or unknown", {});
    // Must come after the flag is set: a held download checks the flag when woken and would go on
    // waiting if it were still false.
    engine().script().wakeAll();
    return open && inFlight > 0 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// The counters carry a fixed pattern so a caller can tell that they were filled.
void GetCommChannelStatistics(int handle, CommChannelStatistics *statistics, void *, void *) {
  // A null pointer still leaves a journal entry, but nothing is written. The record is completed
  // locally and then copied over the caller's in one step, with counters 1 to 4 and block bytes
  // 0xA0 to 0xAF.
  serveVoid("GetCommChannelStatistics", handle, {}, [&](Handle &) {
    if (!statistics) return;
    CommChannelStatistics filled;
    for (int i = 0; i < 4; ++i) filled.counters[i] = i + 1;
    filled.value = 0x0102030405060708LL;
    for (int i = 0; i < 16; ++i) filled.block[i] = uint8_t(0xA0 + i);
    *statistics = filled;
  });
}
