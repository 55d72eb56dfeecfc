#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <memory>
#include <string>

#include "platform/windowid.h"
#include "shell/desktopcomposition.h"
#include "shell/dialogplacement.h"
#include "shell/filetypeicons.h"
#include "shell/keyderivation.h"
#include "shell/mousedraghook.h"
#include "shell/programpreferences.h"
#include "shell/rememberedcredentials.h"
#include "shell/rsaencryption.h"
#include "shell/sharedwindowinfo.h"

class QWidget;

// The utility singleton shared by all windows: one entry point that hands
// each call to the class of its area (see the headers included above). Key
// names and remote-control input are InputInjection's, which each
// remote-control session holds for the keys and button it keeps down.
// Created on first use on the GUI thread and kept until the process ends.
// Each call may be made on the thread its area's class allows.
class Utilities : public QObject {
  Q_OBJECT
 public:
  static Utilities *getInstance();

  // The log folder: the configuration key "LogFilePath" (blanks removed) or,
  // when that is empty or cannot be created, "logs" in the user's data folder.
  QString getLogFilePath();

  // ---- Preferences (ProgramPreferences) ----
  void setDefaultPreferences() { ProgramPreferences::setDefaultPreferences(); }
  void writeDefaultsOnFirstStart() { ProgramPreferences::writeDefaultsOnFirstStart(); }
  void savePreferencesForUpdate() { ProgramPreferences::savePreferencesForUpdate(); }
  bool migrateTempSettings(bool &showNotification) { return ProgramPreferences::migrateTempSettings(showNotification); }
  // Prunes the program's log folder (getLogFilePath()) on the way.
  QString restorePreferencesAfterUpdate() {
    return ProgramPreferences::restorePreferencesAfterUpdate(getLogFilePath());
  }
  static QString updateOutcome(const QString &savedVersion, const QString &runningVersion) {
    return ProgramPreferences::updateOutcome(savedVersion, runningVersion);
  }

  // ---- Remembered credentials (RememberedCredentials) ----
  void saveProfileCredentials(QString userName, QString credential) {
    RememberedCredentials::saveProfileCredentials(userName, credential);
  }
  void readProfileCredentials(QString &userName, QString &credential) {
    RememberedCredentials::readProfileCredentials(userName, credential);
  }
  void saveProxyCredentials(QString userName, QString password) {
    RememberedCredentials::saveProxyCredentials(userName, password);
  }
  void readProxyCredentials(QString &userName, QString &password) {
    RememberedCredentials::readProxyCredentials(userName, password);
  }

  // ---- Key derivation (KeyDerivation) ----
  int deriveKey(unsigned char out[16], std::string input) { return KeyDerivation::deriveKey(out, input); }
  std::string hashPassword(std::string salt, std::string password) {
    return KeyDerivation::hashPassword(salt, password);
  }
  std::string decryptWithKey(std::string key, std::string base64) {
    return KeyDerivation::decryptWithKey(key, base64);
  }

  // ---- Windows of a share (SharedWindowInfo, MouseDragHook, DesktopComposition) ----
  bool getWindowShareInfo(Platform::WindowId window, int *monitorIndex, QRect *rect, bool *maximized,
                          bool *foreground) {
    return SharedWindowInfo::getWindowShareInfo(window, monitorIndex, rect, maximized, foreground);
  }
  bool bringWindowToFront(Platform::WindowId window) { return SharedWindowInfo::bringWindowToFront(window); }
  // While the hook is installed, sig_mouseMoved() follows every drag.
  void createHook() { m_mouseDrag->createHook(); }
  void destroyHook() { m_mouseDrag->destroyHook(); }
  void disableDesktopComposition() { DesktopComposition::disable(); }
  void enableDesktopComposition() { DesktopComposition::enable(); }

  // ---- File images of the chat (FileTypeIcons) ----
  QString getIconStyleFromExtension(QString fileName, bool asStyleSheet) {
    return FileTypeIcons::getIconStyleFromExtension(fileName, asStyleSheet);
  }

  // ---- Dialog placement (DialogPlacement) ----
  using PlacementContext = DialogPlacement::Context;
  void setPlacementContext(PlacementContext context) { m_placement.setContext(std::move(context)); }
  void placeDialog(QWidget *dialog) { m_placement.placeDialog(dialog); }
  void centerDialog(QWidget *dialog) { m_placement.centerDialog(dialog); }
  void placeOverVideoDialog(QWidget *dropDown) { m_placement.placeOverVideoDialog(dropDown); }
  void placeBelowParentRightAligned(QWidget *dropDown) { m_placement.placeBelowParentRightAligned(dropDown); }
  void placeBelowParent(QWidget *widget) { m_placement.placeBelowParent(widget); }
  void placeBesideParent(QWidget *widget) { m_placement.placeBesideParent(widget); }

  // ---- RSA with the meeting service's public key (RsaEncryption) ----
  QString rsaEncryptWithPublicKey(QString publicKeyPem, QString text) {
    return RsaEncryption::encryptWithPublicKey(publicKeyPem, text);
  }
  QString rsaEncryptBytesWithPublicKey(QString publicKeyPem, const char *data, int length) {
    return RsaEncryption::encryptBytesWithPublicKey(publicKeyPem, data, length);
  }

 signals:
  void sig_mouseMoved();

 private:
  Utilities();
  DialogPlacement m_placement;
  MouseDragHook *m_mouseDrag;  // a child, with the platform hook as its own child
};
