#include <QCoreApplication>

#include "openclinit.h"
#include "openclprocess.h"

// OpenCL warm-up tool, run by the installer. Without arguments it runs the
// warm-up in a second copy of itself under a time limit (exit code 1 when the
// limit ran out); with any argument it is that copy.
int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc == 1) {
    auto *supervisor = new OpenCLProcess();
    QObject::connect(supervisor, &OpenCLProcess::done, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    supervisor->startInitProcess();
    app.exec();
    const int result = supervisor->result();
    delete supervisor;
    return result;
  }
  auto *init = new OpenCLInit(QCoreApplication::applicationDirPath());
  QObject::connect(init, &OpenCLInit::done, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  emit init->init();
  const int result = app.exec();
  delete init;
  return result;
}
