/*
 * Stores what an open event names in the shared LaunchState, from which the launch code takes it.
 */
#include "shell/applauncheventfilter.h"

#include <QFileOpenEvent>

#include "shell/launchmodes.h"

bool AppLaunchEventFilter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() != QEvent::FileOpen) return QObject::eventFilter(watched, event);
  LaunchState &state = LaunchState::instance();
  if (state.launched) {
    showSecondInstanceAlert();
    return false;
  }
  const auto *open = static_cast<QFileOpenEvent *>(event);
  // The URL wins over the file path; when both are empty, an earlier launchUrl stays.
  if (!open->url().isEmpty())
    state.launchUrl = open->url().toString();
  else if (!open->file().isEmpty())
    state.launchUrl = open->file();
  return false;
}
