#pragma once

#include <QString>

// Where the program finds its shipped files and where it may write.
// The program reads from its own folder but writes only below the user's
// private data and configuration folders.
namespace AppPaths {

// Folder of the running program (the application directory). Tests point it
// at a sandbox with setProgramFolder.
QString programFolder();
void setProgramFolder(const QString &folder);

// Per-user folder for files the program writes (logs, downloads, the SIP
// stack's data); created with owner-only access on first use.
QString userDataFolder();

// Per-user folder for configuration the program writes; created with
// owner-only access on first use.
QString userConfigFolder();

// Where downloaded files (the version file, an installer of a newer
// version) are kept until used: "downloads" below the user's data folder,
// owner-only, never a shared temporary folder.
QString downloadFolder();

// A new empty file of the download folder (owner-only), its name made
// unique from the given one ("PlixConferenceSetup.exe" becomes
// "PlixConferenceSetup-<random>.exe"); empty text when it cannot be made.
QString newDownloadFile(const QString &fileName);

// Removes every file of the download folder (an installer that has run).
void removeDownloads();

// Creates the folder and its parents, giving the new leaf owner-only access.
bool makePrivateFolder(const QString &folder);

}  // namespace AppPaths
