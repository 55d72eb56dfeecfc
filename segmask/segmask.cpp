/*
 * Provides a C-linkage function that does no work and returns 0.
 */
#include "segmask.h"

extern "C" int InitOpenCL() { return 0; }
