#pragma once

// The segmentation library: person segmentation and background replacement
// (Bg_change) and the one-time OpenCL warm-up (InitOpenCL).
#include "segmask/bg_change.h"
#include "segmask/initopencl.h"
