/*
 * Plays both ends of a remote-presenter session: a viewer that joins a meeting through the engine,
 * and a launch of the program's own window from a URL. Messages to the viewer arrive on a listener
 * thread and collect in a list behind a mutex; messages from the viewer are fired at the handle on
 * which the program listens. So join has to succeed first, and the program has to be listening
 * before send can reach it.
 */
#include "remotepresentertesting.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutexLocker>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include "engine/quorvantis_entrypoints.h"
#include "home/alertdialog.h"
#include "shell/launchmodes.h"
#include "sharingwindows/sharingoptionsdialog.h"

namespace RemotePresenterTesting {

const char kApplicationId[] = "app-3";
const char kToken[] = "token-1";

BrowserViewer::BrowserViewer(EngineControl &control) : m_control(control), m_host(control), m_browser(control) {}

BrowserViewer::~BrowserViewer() {
  // Zero means that join never got a channel, so there is nothing to stop or release.
  if (!m_channel) return;
  auto stop = reinterpret_cast<decltype(&::ListenPresenterRoleNodeStop)>(
      m_control.library().resolve("ListenPresenterRoleNodeStop"));
  auto release = reinterpret_cast<decltype(&::ReleaseRestHandle)>(m_control.library().resolve("ReleaseRestHandle"));
  // Listening stops before the handle is released and before the members go, because the callback
  // writes into this object.
  if (stop) stop(m_channel, nullptr, nullptr);
  if (release) release(m_channel);
}

bool BrowserViewer::join() {
  using namespace ControllerTesting;
  // The order matters: the host has to have the meeting running before the guest can join it.
  if (!m_host.signIn(kDemoUser, kDemoPassword) || !m_host.startMeeting(kDemoMeetingId)) return false;
  if (!m_browser.signIn(kGuestUser, kGuestPassword)) return false;
  const int viewer = m_browser.join(kDemoMeetingId, "Vera", "Viewer");
  if (viewer <= 0) return false;
  // Set before listening starts, because onEvent compares each recipient with it on the listener
  // thread.
  m_id = QString::number(viewer);
  if (!m_browser.roleRequest("PresenterRoleStart", kDemoMeetingId, m_id.toStdString())) return false;
  auto open = reinterpret_cast<decltype(&::GetPresenterRoleRestHandle)>(
      m_control.library().resolve("GetPresenterRoleRestHandle"));
  auto listen = reinterpret_cast<decltype(&::ListenPresenterRoleNodeStart)>(
      m_control.library().resolve("ListenPresenterRoleNodeStart"));
  if (!open || !listen) return false;
  RestHandleConfig rest;
  rest.serverUrl = "https://conference.plix.example/webconference/v3";
  PresenterRoleChannelConfig channel;
  channel.applicationId = kApplicationId;
  channel.meetingId = kDemoMeetingId;
  // The callback gets this raw pointer back, so the object must stay where it is while the channel
  // listens.
  channel.userData = this;
  channel.onEvent = &BrowserViewer::onEvent;
  m_channel = open(&rest, &channel);
  if (m_channel <= 0) return false;
  listen(m_channel);
  return true;
}

// On the channel's listener thread.
void BrowserViewer::onEvent(void *userData, PresenterRoleEvent *event) {
  auto *viewer = static_cast<BrowserViewer *>(userData);
  QMutexLocker lock(&viewer->m_mutex);
  // Events for other recipients are dropped here, so received() holds only what was addressed to
  // this viewer.
  if (QString::fromStdString(event->recipientId) != viewer->m_id) return;
  viewer->m_received << QString::fromStdString(event->kind) + '|' + QString::fromStdString(event->message);
}

QStringList BrowserViewer::received() const {
  // The list is copied under the lock, so callers can search it while further events arrive.
  QMutexLocker lock(&m_mutex);
  return m_received;
}

bool BrowserViewer::send(const QString &message) {
  const QJsonArray listens = m_control.calls("ListenPresenterRoleNodeStart");
  int program = 0;
  for (const auto &call : listens) {
    const int handle = call.toObject().value("handle").toInt();
    // The viewer listens through the same engine, so its own handle is among the calls too. With
    // handles 3 and 5 and m_channel 3, the program's is 5; if several others listened, the last
    // one wins.
    if (handle != m_channel) program = handle;
  }
  // No handle but the viewer's own: the program is not listening yet.
  if (!program) return false;
  PresenterRoleEvent event;
  event.applicationId = kApplicationId;
  event.kind = "STATUS";
  event.senderId = m_id.toStdString();
  event.message = message.toStdString();
  return m_control.qvstub_firePresenterRoleEvent(program, &event) == 1;
}

QString launchUrl(const QString &sessionId, const QString &viewerId) {
  QUrl url(QString(kLaunchScheme) + "://present");
  QUrlQuery query;
  query.addQueryItem("sessionid", sessionId);
  query.addQueryItem("meetingid", ControllerTesting::kDemoMeetingId);
  query.addQueryItem("viewerid", viewerId);
  query.addQueryItem("applicationid", kApplicationId);
  query.addQueryItem("token", kToken);
  url.setQuery(query);
  return url.toString();
}

TestMainWindow *launch(const QString &url) {
  LaunchState &state = LaunchState::instance();
  state.windows.createRemotePresenterWindow = [] { return new TestMainWindow; };
  state.windows.createAlert = [] { return new AlertDialog(nullptr); };
  // Cleared first, so that a launch that makes no window gives null and not the window of an
  // earlier launch.
  state.remotePresenterWindow = nullptr;
  if (!dispatchLaunchMode({"PlixConference", url})) return nullptr;
  return dynamic_cast<TestMainWindow *>(state.remotePresenterWindow);
}

QWidget *visibleNamed(const char *objectName) {
  for (QWidget *window : QApplication::topLevelWidgets())
    if (window->isVisible() && window->objectName() == QLatin1String(objectName)) return window;
  return nullptr;
}

bool pickTile(QWidget *picker, const QString &title) {
  auto *table = picker->findChild<QTableWidget *>("tableWidget");
  if (!table) return false;
  for (int row = 0; row < table->rowCount(); ++row)
    for (int column = 0; column < table->columnCount(); ++column) {
      // Empty cells and cells with another kind of widget give null here and are passed over.
      auto *tile = qobject_cast<ScreenShareForm *>(table->cellWidget(row, column));
      if (!tile || tile->item.windowTitle != title) continue;
      // Returns right after the click, so a second tile of the same title is left alone and the
      // table is not read again once the click's handlers have run.
      QTest::mouseClick(tile->findChild<QPushButton *>("shareOptionButton"), Qt::LeftButton);
      return true;
    }
  return false;
}

}  // namespace RemotePresenterTesting
