#pragma once

#include <QDialog>

#include <functional>

// What the home window needs of the preferences dialog, which sits in the
// windows layer above it: the dialog's signals to the home window and the
// operations the home window calls. The program (and a test) hands the
// factory of the real dialog over at start-up; without one the home window
// opens no preferences. GUI thread.
class PreferencesWindow : public QDialog {
  Q_OBJECT
 public:
  using Factory = std::function<PreferencesWindow *(QWidget *parent)>;
  static Factory &factory();
  // A new dialog with the parent, or null when no factory was handed over.
  static PreferencesWindow *create(QWidget *parent);

  using QDialog::QDialog;

  // Places the dialog as the program places its dialogs.
  virtual void centerOnScreen() = 0;
  // Shows the shared busy indicator centred on the dialog.
  virtual void showPreloader() = 0;
  // Whether the My Profile page is the shown page.
  virtual bool isProfileFrameVisible() const = 0;
  // Lays the audio rows of the audio and video page out again for the
  // meeting's current computer-audio permission.
  virtual void updateAudioVideoSetupLayout() = 0;

 signals:
  void sig_updateCustomizeData();
  void sig_initiateLogout();
  void sig_logoutComplete();
  void sig_logoutDone();
  void sig_updateConnectionSettings();
  void sig_destroyPreferenceDialog();
};
