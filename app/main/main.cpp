/*
 * Gives the start-up code functions for creating the windows, then hands over control. The lambdas
 * run only when called, so no window is constructed while they are assigned; the three calls
 * before them run at once, ahead of plixConferenceMain().
 */
#include "home/alertdialog.h"
#include "home/plixconferencehomedialog.h"
#include "home/programlook.h"
#include "home/shareddialogservices.h"
#include "preferences/preferencesdialog.h"
#include "session/plixconference.h"
#include "sharingwindows/mainwindow.h"
#include "shell/qhotkey.h"
#include "shell/startup.h"

int main(int argc, char **argv) {
  ProgramLook::install();
  SharedDialogServices::useProgramServices();
  PreferencesDialog::registerWithHomeWindow();
  LaunchWindows windows;
  windows.createHomeWindow = [] { return new PlixConferenceHomeDialog(nullptr); };
  windows.createRemotePresenterWindow = [] { return new MainWindow(nullptr); };
  windows.createAlert = [] { return new AlertDialog(nullptr); };
  windows.bindHotKeyRequests = [] { QHotkey::setRegisterRequestSource(PlixConference::getInstance()); };
  return plixConferenceMain(argc, argv, windows);
}
