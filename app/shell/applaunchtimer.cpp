#include "shell/applaunchtimer.h"

#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

#include "shell/launchmodes.h"
#include "shell/timings.h"

AppLaunchTimer::AppLaunchTimer(QObject *parent) : QObject(parent), launchTimer(new QTimer(this)) {}

namespace {

// Only macOS hands a launch URL to the program as a URL-open event; elsewhere
// the URL comes on the command line, and no event is waited for.
bool urlOpenEventsCanCome() { return QGuiApplication::platformName() == QLatin1String("cocoa"); }

}  // namespace

void AppLaunchTimer::start() {
  connect(launchTimer, &QTimer::timeout, this, &AppLaunchTimer::showTime);
  launchTimer->setSingleShot(true);
  launchTimer->start(urlOpenEventsCanCome() ? Timings::instance().launchWaitMs : 0);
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
