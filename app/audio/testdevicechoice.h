#pragma once

#include <QAudio>
#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QHash>
#include <QString>

// The sound devices of the speaker and microphone tests, found by the whole
// names the SIP stack shows for them. With PulseAudio those are the sound
// server's descriptions, while the audio output and input know the devices
// by the server's own names; the server's table joins the two.
namespace TestDeviceChoice {

// Description -> server name of the sound server's sinks (AudioOutput) or
// sources (AudioInput); empty when no server answers. Any thread.
QHash<QString, QString> soundServerNames(QAudio::Mode mode);

// The first device of the mode, in the order the system lists them, whose
// name is the chosen name, or whose server description is, and that
// supports the format. Without one: the system's default device and found
// false. Any thread.
QAudioDeviceInfo choose(QAudio::Mode mode, const QString &chosenName, const QAudioFormat &format, bool *found);

}  // namespace TestDeviceChoice
