/*
 * Decides whether the video tiles draw through OpenGL and builds the viewport for it. useOpenGL()
 * probes on its first call and repeats the stored answer afterwards; the probe tries the cheap
 * answers first and creates a context only when none of them settles it. create() does not consult
 * the decision, so a caller asks useOpenGL() before it.
 */
#include "videowindows/tileviewport.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

#include "shell/renderpaths.h"
#include "shell/writelog.h"

namespace {

bool softwareRenderer(const QString &renderer) {
  const QString name = renderer.toLower();
  // An empty name, which is also what a null glGetString() leads to, counts as software.
  return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast") ||
         name.contains("software");
}

bool probeHardwareOpenGL() {
  if (RenderPaths::current() == RenderPaths::Path::Raster) return false;
  const QString overrideValue = qEnvironmentVariable("PLIX_TILE_VIEWPORT");
  if (overrideValue == "opengl") return true;
  if (overrideValue == "raster") return false;
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal") return false;
  QOpenGLContext context;
  if (!context.create()) return false;
  QOffscreenSurface surface;
  surface.setFormat(context.format());
  surface.create();
  // glGetString() needs a current context; the offscreen surface gives it one without a window.
  if (!surface.isValid() || !context.makeCurrent(&surface)) return false;
  const auto *text = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
  const QString renderer = text ? QString::fromLatin1(text) : QString();
  context.doneCurrent();
  TRACE_LOG(LOG_SEVERITY_INFO, "Video tiles: OpenGL renderer \"%s\"", qPrintable(renderer));
  return !softwareRenderer(renderer);
}

}  // namespace

bool TileViewport::useOpenGL() {
  static const bool hardware = probeHardwareOpenGL();
  return hardware;
}

QWidget *TileViewport::create() { return new QOpenGLWidget(); }
