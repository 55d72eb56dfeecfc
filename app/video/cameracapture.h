#pragma once

#include <QFutureWatcher>
#include <QLibrary>
#include <QObject>

#include "engine/quorvantis_video.h"

class CameraCaptureOperations;

// The background picture a task prepares for the engine before it calls it
// (CameraCaptureOperations::prepareBackgroundImage): the picture the
// configuration chose, empty when it names none, and the frame size. When
// the preparation fails the engine gets no picture, and no replacement
// where it was to show the picture.
struct BackgroundJob {
  QString picture;
  int width = 0;
  int height = 0;
};

// The camera entry points of the engine, null until Init resolves them.
struct CameraEntryPoints {
#define QV_CAMERA_ENTRY_POINTER(name) decltype(&::name) name = nullptr;
  QV_CAMERA_ENTRY_POINTS(QV_CAMERA_ENTRY_POINTER)
#undef QV_CAMERA_ENTRY_POINTER
};

// The binding of one camera controller to the engine's camera entry points,
// holding the handle of its one capture session.
//
// Threads: Init and the run operations on the GUI thread; the engine calls
// of the run operations on the global thread pool, their completion slots on
// the receiver's (GUI) thread. A task whose entry point is missing completes
// without calling the engine (the init task then reports false).
// availableDevices runs on the caller's thread.
class CameraCapture : public QObject {
  Q_OBJECT
 public:
  CameraCapture();
  ~CameraCapture() override;

  // Loads the engine and resolves the camera entry points; always true.
  bool Init();

  // Each returns the watcher of the queued task, which the receiver deletes
  // in its completion slot. The records are copied into the task.
  QFutureWatcher<bool> *runInit(ScreenShareConfig config, CameraCaptureOperations *receiver,
                                ScreenShareCallbackInfo_s callback, BackgroundJob background);
  QFutureWatcher<void> *runStart(bool sendMode, CameraCaptureOperations *receiver);
  QFutureWatcher<void> *runStop(CameraCaptureOperations *receiver, ScreenShareCallbackInfo_s callback);
  QFutureWatcher<void> *runConfigure(ScreenShareRuntimeConfig config, CameraCaptureOperations *receiver,
                                     BackgroundJob background);
  // The engine's device array (it stays the engine's); null with count 0
  // without the engine.
  const CameraInfo *availableDevices(int *count);

  // -1 until the first init task has returned; read by each task when it runs.
  int cameraHandle() const { return m_cameraHandle.loadAcquire(); }

 private:
  QLibrary m_library;
  QAtomicInt m_cameraHandle{-1};
  CameraEntryPoints m_entry;
};
