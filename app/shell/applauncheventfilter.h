#pragma once

#include <QObject>

// Application-wide filter for URL-open events: before a launch mode has
// started it keeps the event's URL as the launch URL; afterwards it shows the
// second-instance alert. Every event continues to its receiver. GUI thread.
class AppLaunchEventFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override;
};
