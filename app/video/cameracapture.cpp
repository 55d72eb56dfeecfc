/*
 * Runs the engine's camera calls as thread pool tasks and reports the end of each to a completion
 * slot of the receiver. Init fills m_entry, each run method copies its entry point and arguments
 * into a lambda, and watch ties the resulting future to the slot. The init task stores the session
 * handle that the start, stop and configure tasks pass on, so it has to end before they can
 * address a session.
 */
#include "video/cameracapture.h"

#include <QtConcurrent>

#include "video/cameracaptureoperations.h"
#include "video/enginetext.h"

namespace {

template <class Result>
QFutureWatcher<Result> *watch(QFuture<Result> future, CameraCaptureOperations *receiver,
                              void (CameraCaptureOperations::*completion)()) {
  auto *watcher = new QFutureWatcher<Result>();
  // Connected before setFuture, so that a task which ends at once still reaches the slot.
  QObject::connect(watcher, &QFutureWatcherBase::finished, receiver, completion);
  watcher->setFuture(future);
  return watcher;
}

// On the task's thread: a picture that cannot be prepared leaves the engine
// without picture, and without replacement where it was to show it.
template <class Record>
void prepareBackground(Record &record, const BackgroundJob &job) {
  // Static because the record keeps this pointer after the function returns and carries it into
  // the engine call. A background type other than kBackgroundImage is left as it is; only its
  // picture path is emptied.
  static char noPicture[] = "";
  if (job.picture.isEmpty()) return;
  if (!CameraCaptureOperations::prepareBackgroundImage(job.picture, job.width, job.height).isEmpty()) return;
  record.backgroundImagePath = noPicture;
  if (record.backgroundType == kBackgroundImage) record.backgroundType = kBackgroundNone;
}

}  // namespace

CameraCapture::CameraCapture() = default;

// The tasks capture this and call into the library, so they must have ended before the binding is
// destroyed.
CameraCapture::~CameraCapture() { m_library.unload(); }

bool CameraCapture::Init() {
  if (!ENGINE_TEXT_LOAD(m_library, EngineText::kLibraryLoadLines)) return true;
#define QV_RESOLVE_CAMERA_ENTRY(name) \
  m_entry.name = reinterpret_cast<decltype(&::name)>(m_library.resolve(#name));
  QV_CAMERA_ENTRY_POINTS(QV_RESOLVE_CAMERA_ENTRY)
#undef QV_RESOLVE_CAMERA_ENTRY
  return true;
}

QFutureWatcher<bool> *CameraCapture::runInit(ScreenShareConfig config, CameraCaptureOperations *receiver,
                                             ScreenShareCallbackInfo_s callback, BackgroundJob background) {
  auto entry = m_entry.CameraCaptureInit;
  // The lambda is mutable because prepareBackground may edit config; it changes the task's own
  // copy, and the caller's record keeps its values.
  return watch(QtConcurrent::run([this, entry, config, callback, background]() mutable {
                 prepareBackground(config, background);
                 bool ok = false;
                 if (!entry) return ok;
                 // The release store pairs with the acquire load in cameraHandle(), so a later
                 // task on another pool thread sees the handle. It is stored even when ok stays
                 // false.
                 m_cameraHandle.storeRelease(entry(config, &ok, callback));
                 return ok;
               }),
               receiver, &CameraCaptureOperations::OnComplete_CameraCaptureInit);
}

QFutureWatcher<void> *CameraCapture::runStart(bool sendMode, CameraCaptureOperations *receiver) {
  auto entry = m_entry.CameraCaptureStart;
  return watch(QtConcurrent::run([this, entry, sendMode]() {
                 if (entry) entry(cameraHandle(), sendMode);
               }),
               receiver, &CameraCaptureOperations::OnComplete_CameraCaptureStart);
}

QFutureWatcher<void> *CameraCapture::runStop(CameraCaptureOperations *receiver, ScreenShareCallbackInfo_s callback) {
  auto entry = m_entry.CameraCaptureStop;
  return watch(QtConcurrent::run([this, entry, callback]() {
                 if (entry) entry(cameraHandle(), callback);
               }),
               receiver, &CameraCaptureOperations::OnComplete_CameraCaptureStop);
}

QFutureWatcher<void> *CameraCapture::runConfigure(ScreenShareRuntimeConfig config,
                                                  CameraCaptureOperations *receiver, BackgroundJob background) {
  auto entry = m_entry.CameraCaptureConfigure;
  return watch(QtConcurrent::run([this, entry, config, background]() mutable {
                 prepareBackground(config, background);
                 if (entry) entry(cameraHandle(), config);
               }),
               receiver, &CameraCaptureOperations::OnComplete_CameraCaptureConfigure);
}

const CameraInfo *CameraCapture::availableDevices(int *count) {
  if (!m_entry.CameraCaptureAvailableDevices) return nullptr;
  return m_entry.CameraCaptureAvailableDevices(count);
}
