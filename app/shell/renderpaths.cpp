#include "shell/renderpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

RenderPaths::Path &chosenPath() {
  static RenderPaths::Path path = RenderPaths::Path::OpenGL;
  return path;
}

void setUnlessSet(const char *name, const QByteArray &value) {
  if (qEnvironmentVariableIsEmpty(name)) qputenv(name, value);
}

}  // namespace

namespace RenderPaths {

bool graphicsDevicePresent(const QString &devRoot) {
  const QStringList drm = QDir(devRoot + "/dri").entryList({"renderD*", "card*"}, QDir::System | QDir::Files);
  return !drm.isEmpty() || QFileInfo::exists(devRoot + "/nvidia0");
}

Path decide(const QString &overrideValue, bool devicePresent) {
  if (overrideValue == QLatin1String("opengl")) return Path::OpenGL;
  if (overrideValue == QLatin1String("raster")) return Path::Raster;
  return devicePresent ? Path::OpenGL : Path::Raster;
}

void chooseBeforeApplication() {
  chosenPath() = decide(qEnvironmentVariable("PLIX_RENDER_PATH"), graphicsDevicePresent("/dev"));
  if (chosenPath() == Path::OpenGL) {
    // The single sign-on page's web engine, and the chat panel's Qt Quick
    // views when they move into the video window, share their GL contexts
    // with the windows; this has to be said before the application object
    // exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return;
  }
  setUnlessSet("QT_XCB_GL_INTEGRATION", "none");
  setUnlessSet("QT_QUICK_BACKEND", "software");
}

Path current() { return chosenPath(); }

}  // namespace RenderPaths
