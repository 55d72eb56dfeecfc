#include "shell/startup.h"

#include <QApplication>
#include <QDebug>

#include "shell/messagehandler.h"

int plixConferenceMain(int argc, char **argv) {
  QApplication app(argc, argv);
  qInstallMessageHandler(messageHandler);
  qDebug() << "PlixConference Application Input Arguments Count: " << app.arguments().size();
  return 0;
}
