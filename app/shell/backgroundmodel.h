#pragma once

#include <QString>

// The person-segmentation model that background replacement needs, chosen by
// the configuration key "BackgroundReplacementModelWidth" (161, 193 or 481)
// among the files "resource/bgrp/models/deeplab_human_<width>.pb" beside the
// program.
namespace BackgroundModel {

// The model file for the configured width; empty for any other width.
QString modelPath();

// Whether the model file exists. When it does not, background replacement is
// off: logs why and returns false.
bool isAvailable();

// The picture a "BackgroundReplacementImage" value names: a bare file name
// lies in the program's background folder, an absolute path is a picture
// the user chose. Anything else names no picture (empty).
QString imageFile(const QString &setting);

}  // namespace BackgroundModel
