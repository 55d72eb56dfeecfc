// The border around a shared application window under a window manager
// that decorates it: the caption stands on the border's top edge, the width
// of its text.

#include <QApplication>
#include <QPushButton>
#include <QtTest>

#include "sharingwindows/sharingborder.h"
#include "shell/settingsstores.h"

class TestSharingBorder : public QObject {
  Q_OBJECT

 private slots:
  void captionOfASharedWindow() {
    QWidget window;
    window.setWindowTitle("Shared Document");
    window.setGeometry(300, 300, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    SettingsStores::setUserValue("MonitorID", 0);
    SettingsStores::setUserValue("WindowID", quint64(window.winId()));
    SharingBorder border;
    border.draw();
    QFrame *frame = border.borderFrame();
    QFrame *caption = border.captionFrame();
    QVERIFY(frame && caption);
    QTRY_VERIFY(frame->isVisible() && caption->isVisible());
    // The border lies outside the window's frame, 5 px wide.
    QVERIFY(frame->geometry().adjusted(5, 5, -5, -5).contains(window.frameGeometry()));
    QCOMPARE(caption->geometry(), QRect(frame->x(), frame->y() - 18, 198, 22));
    auto *button = caption->findChild<QPushButton *>("shareCaptionButton");
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(1, 3, 198, 18));
    QCOMPARE(button->text(), QString("PLIX CONFERENCE IS SHARING THIS APPLICATION"));
  }
};

QTEST_MAIN(TestSharingBorder)
#include "tst_sharingborder.moc"
