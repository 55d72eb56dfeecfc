#pragma once

// Marks the classes the shared library exports; everything else stays hidden.
#define SEGMASK_EXPORT __attribute__((visibility("default")))
