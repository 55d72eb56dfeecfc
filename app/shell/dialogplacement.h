#pragma once

#include <QRect>

#include <functional>

class QWidget;

// Where the program's dialogs, drop-downs, toasts and panels appear. Each
// operation only moves the widget (to a position computed from its parent,
// the parent's parent, the screen and the running meeting) and changes
// neither its size nor its visibility. GUI thread.
class DialogPlacement {
 public:
  // What placement asks of the running meeting. The main program hands the
  // session controller's answers at start-up; empty functions mean no video
  // call and no screen share.
  struct Context {
    std::function<bool()> isVideoCallActive;
    // Has the video window report its rectangle anew and returns it
    // (global coordinates).
    std::function<QRect()> videoCallingDimensions;
    std::function<bool()> isScreenShareActive;
  };
  void setContext(Context context) { m_context = std::move(context); }

  // A freshly built dialog: centred on the video call while one runs;
  // otherwise below its parent's parent, or below (or above) its parent
  // within the parent's screen, or at the top of the primary screen.
  void placeDialog(QWidget *dialog);
  // The support program's dialogs: centred on the parent's frame, or
  // without a parent centred at the top of the primary screen.
  void centerDialog(QWidget *dialog);
  // A drop-down of the video window (its parent implements
  // VideoWindowGeometry): right-aligned with the window's top bar.
  void placeOverVideoDialog(QWidget *dropDown);
  // A drop-down under the home bar, right-aligned with its parent (or its
  // parent's parent).
  void placeBelowParentRightAligned(QWidget *dropDown);
  // A toast: centred below its parent, or above it near the screen's bottom.
  void placeBelowParent(QWidget *widget);
  // A panel beside its parent: on the left, or on the right when the left
  // has no room.
  void placeBesideParent(QWidget *widget);

 private:
  bool screenShareActive() const;
  // The vertical gap below a parent: 32 while a share runs, else the given one.
  int gapBelowParent(int otherwise) const;

  Context m_context;
};
