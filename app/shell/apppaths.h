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

// Where a downloaded installer of a newer version is kept until it has run:
// below the user's data folder, never a shared temporary folder.
QString downloadedInstallerPath();

// Creates the folder and its parents, giving the new leaf owner-only access.
bool makePrivateFolder(const QString &folder);

}  // namespace AppPaths
