#pragma once

#include <QString>

// The valid values (inclusive bounds) of the integer keys of the
// configuration's "QuorvantisSettings" section that the engine's capture
// records carry. The camera and the screen share check the same keys; the
// camera also checks the engine's log level ("LogSeverity"). "MonitorID" is
// not in the table: each caller checks it against its own monitor list.
// Any thread.
namespace ConfigRanges {

enum class Keys { Capture, CaptureAndLogSeverity };
enum class Result { UnknownKey, InRange, OutOfRange };

// Checks value against the range of key among keys, comparing key names
// with keyCase. tableKey (when given) becomes the table's spelling of a known
// key.
Result check(const QString &key, int value, Keys keys, Qt::CaseSensitivity keyCase, QString *tableKey = nullptr);

}  // namespace ConfigRanges
