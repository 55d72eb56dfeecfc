#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One sound device of PjsipWrapper's device lists. The name is the whole
// name the sound system reports; it is stored and matched whole.
struct AudioDeviceEntry {
  QString name;
  int inputChannels = 0;
  int outputChannels = 0;
  int defaultSampleRate = 0;
};

Q_DECLARE_METATYPE(AudioDeviceEntry)
