#pragma once

// Background segmentation library.
extern "C" int InitOpenCL();
