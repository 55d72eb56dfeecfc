#pragma once

class QWidget;

// The viewport of the video tiles. An OpenGL widget draws the frames where
// OpenGL runs on the graphics hardware; where it is a software renderer (a
// virtual X server, a machine without a driver) or missing, the plain
// raster viewport draws them at a fraction of the processor time.
namespace TileViewport {

// Decided once per process (GUI thread): raster on the program's raster
// path, without asking OpenGL; otherwise the environment variable
// PLIX_TILE_VIEWPORT ("opengl" or "raster") overrides the probe.
bool useOpenGL();
// A new OpenGL viewport widget.
QWidget *create();

}  // namespace TileViewport
