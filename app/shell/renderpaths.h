#pragma once

#include <QString>

// How the program draws. Where a graphics device can run OpenGL, Qt's
// OpenGL paths are kept (the web engine shares its contexts with the
// windows). Where none is present, OpenGL would be a software renderer that
// costs a large library, a pool of rendering threads and most of the
// processor time of a meeting, so the program draws with the raster paths
// alone: Qt Quick's software scene graph, raster video tiles, and no GLX
// integration at all, so no OpenGL library is even loaded.
namespace RenderPaths {

enum class Path { OpenGL, Raster };

// Decides the path and sets Qt up for it; call once on the GUI thread
// before the application object exists. PLIX_RENDER_PATH ("opengl" or
// "raster") overrides the look for a graphics device. Settings the user made
// in the environment (QT_XCB_GL_INTEGRATION, QT_QUICK_BACKEND) are kept.
void chooseBeforeApplication();

// The path chosen; OpenGL in a process that never chose (tests, tools).
Path current();

// Whether devRoot ("/dev") holds a device that runs OpenGL in hardware: a
// DRM node ("dri/renderD*", "dri/card*") or the NVIDIA driver's "nvidia0".
bool graphicsDevicePresent(const QString &devRoot);

// The path for an override value and the presence of a graphics device.
Path decide(const QString &overrideValue, bool devicePresent);

}  // namespace RenderPaths
