#pragma once

#include <QString>

// The installer's settings backup: copies the main program's per-user
// settings store into the temporary store "PlixConferenceTemp" (read back by
// the main program at its next start) and stamps that store with the file
// version of the installed main program as "Application Version"
// ("major.minor.build.revision", four numbers). Quiet; every failing step is
// skipped.
namespace SettingsBackup {

constexpr char kOrganisation[] = "Plix Communications";
constexpr char kApplication[] = "PlixConference";
constexpr char kTemporaryStore[] = "PlixConferenceTemp";
constexpr char kVersionKey[] = "Application Version";

// The installed main program: "PlixConference" beside this tool, where the
// installation puts both.
QString mainProgramPath();

void backupSettingsForUpdate();

}  // namespace SettingsBackup
