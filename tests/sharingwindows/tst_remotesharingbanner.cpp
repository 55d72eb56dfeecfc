// The banner shown while a viewer controls this computer: its texts (the
// viewer's name as plain text), its place at the top right of the shared
// monitor, its close button, and the Esc hot key it switches on.

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "session/plixconference.h"
#include "sharingwindows/remotesharingprogressdialog.h"
#include "shell/settingsstores.h"

// Checks the banner in two ways: one slot builds a real one and finds its child widgets by object
// name, the other passes monitor rectangles to the static positionOn, so no such monitors need to
// be attached. QtTest runs that second slot once for each row of its _data slot.
class TestRemoteSharingBanner : public QObject {
  Q_OBJECT

 private slots:
  void namesTheViewerAndSwitchesEscOn() {
    SettingsStores::open(SettingsStores::kUserStore)->setValue("MonitorID", 0);
    SettingsStores::open(SettingsStores::kUserStore)->setValue("WindowID", 0);
    // The spy must exist before the banner, because the signal is expected during construction.
    QSignalSpy hotKey(PlixConference::getInstance(), &PlixConference::sig_registerHotKey);
    RemoteSharingProgressDialog banner(nullptr, "<b>Eve</b> Viewer", "10.1.2.3");
    QCOMPARE(hotKey.count(), 1);
    QCOMPARE(hotKey.first().first().toBool(), true);
    QCOMPARE(banner.size(), QSize(285, 65));
    QCOMPARE(banner.findChild<QLabel *>("title")->text(), QString("Plix Conference Remote Session"));
    QCOMPARE(banner.findChild<QLabel *>("description")->text(),
             QString("This computer is being remote controlled by "));
    QLabel *viewer = banner.findChild<QLabel *>("ipAddress");
    QCOMPARE(viewer->text(), QString("<b>Eve</b> Viewer from 10.1.2.3"));
    // text() returns the raw string in either format, so only this check shows that the tags in
    // the name are not rendered.
    QCOMPARE(viewer->textFormat(), Qt::PlainText);
    const QRect screen = QGuiApplication::screens().first()->geometry();
    QCOMPARE(banner.pos(), QPoint(screen.right() - 285, screen.top() + 5));

    // The banner lives on the stack, so its close button may only ask for destruction; deleting it
    // there would free it twice.
    QSignalSpy destroyAsked(&banner, &RemoteSharingProgressDialog::sig_destroyRemoteProgress);
    QTest::mouseClick(banner.findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    QCOMPARE(destroyAsked.count(), 1);
  }

  void placedOnTheMonitorsTopRight_data() {
    QTest::addColumn<QRect>("monitor");
    QTest::addColumn<QPoint>("position");
    QTest::newRow("first") << QRect(0, 0, 1920, 1080) << QPoint(1919 - 285, 5);
    // QRect::right() is left + width - 1, here 3199, so x is 2914.
    QTest::newRow("second, beside") << QRect(1920, 0, 1280, 1024) << QPoint(1920 + 1279 - 285, 5);
    QTest::newRow("above") << QRect(0, -900, 1600, 900) << QPoint(1599 - 285, -895);
  }

  void placedOnTheMonitorsTopRight() {
    QFETCH(QRect, monitor);
    QFETCH(QPoint, position);
    QCOMPARE(RemoteSharingProgressDialog::positionOn(monitor), position);
  }
};

QTEST_MAIN(TestRemoteSharingBanner)
#include "tst_remotesharingbanner.moc"
