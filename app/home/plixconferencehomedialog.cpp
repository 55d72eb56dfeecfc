#include "home/plixconferencehomedialog.h"

#include <QDebug>

#include "session/plixconference.h"

PlixConferenceHomeDialog::PlixConferenceHomeDialog(QWidget *parent)
    : QWidget(parent), m_controller(PlixConference::getInstance()) {
  setWindowTitle("PlixConference");
  resize(480, 64);
  qInfo() << "PlixConferenceHomeDialog: home window created (the home bar is not built yet)";
}

void PlixConferenceHomeDialog::setSSOLoginCredentials(QString token, QString email, QString idpId) {
  qInfo() << "PlixConferenceHomeDialog::setSSOLoginCredentials: single sign-on"
          << (token.isEmpty() ? "not requested" : "requested") << "email:" << email << "idp:" << idpId;
}

void PlixConferenceHomeDialog::setHideAllWindows(bool hide) {
  qInfo() << "PlixConferenceHomeDialog::setHideAllWindows" << hide;
}

void PlixConferenceHomeDialog::escapeHotKeyPressed() { m_controller->on_hotKeyPressed(); }

void PlixConferenceHomeDialog::onQuitApp() { qInfo() << "PlixConferenceHomeDialog::onQuitApp"; }
