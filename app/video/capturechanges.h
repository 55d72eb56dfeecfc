#pragma once

#include <QMap>
#include <QString>

#include "records/enginemetatypes.h"

// The run-time changes of a capture (camera or screen share) while the
// engine still applies an earlier one. The engine reads the texts of a
// change until its task ends, and the GUI thread must not wait for that
// task: an engine thread may be waiting for the GUI thread's proxy prompt.
// A change asked for meanwhile is kept (merged with any other kept one:
// the flags together, the latest meeting and tokens) and made when the
// running one completes; texts the owner wanted released are released
// then, and a kept change is dropped with them. GUI thread.
class CaptureChanges {
 public:
  struct Change {
    int flags = 0;
    pConferenceInfo info = nullptr;
    QMap<QString, QString> tokens;
  };

  // Keeps a change that arrives while one runs.
  void keep(int flags, pConferenceInfo info, const QMap<QString, QString> &tokens);
  bool hasKept() const { return m_kept.flags != 0; }
  // The kept change, no longer kept.
  Change take();
  // The owner's texts are to go once the running change is done.
  void releaseWhenDone() {
    m_release = true;
    m_kept = Change();
  }
  bool takeRelease();

 private:
  Change m_kept;
  bool m_release = false;
};
