#include "shell/applaunchtimer.h"

#include <QDebug>
#include <QTimer>

#include "shell/launchmodes.h"
#include "shell/timings.h"

AppLaunchTimer::AppLaunchTimer(QObject *parent) : QObject(parent), launchTimer(new QTimer(this)) {}

void AppLaunchTimer::start() {
  connect(launchTimer, SIGNAL(timeout()), this, SLOT(showTime()));
  launchTimer->setSingleShot(true);
  launchTimer->start(Timings::instance().launchWaitMs);
  qDebug() << "Application Argument Check Timer start";
}

void AppLaunchTimer::showTime() {
  const QString url = LaunchState::instance().launchUrl;
  const QStringList args{"PlixConference.app", url};
  const bool launch = isLaunchUrl(url);
  const bool sso = launch && checkSSOLaunch(args);
  if (!launch || sso)
    launchHomeDialog(sso);
  else
    launchRemotePresenter({"PlixConference.app", url});
}
