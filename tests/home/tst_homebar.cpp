// The home bar's own handling, before any first screen: the meeting ID's
// plain A and C keys and its copy without dashes, keys on the bar itself,
// dragging by the left button with the busy indicator following, and the
// lock menu closed by a press elsewhere.

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QLabel>
#include <QtTest>

#include <memory>

#include "controllertesting.h"
#include "home/preloaderdialog.h"
#include "hometesting.h"
#include "shell/timings.h"

using namespace HomeTesting;

namespace {

// A mouse event as the window system delivers it, with the buttons held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button,
               Qt::MouseButtons held) {
  QMouseEvent event(type, widget->mapFromGlobal(global), global, button, held, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

bool sendKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent event(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

}  // namespace

class HomeBarTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  std::unique_ptr<TestHomeBar> m_bar;
  QLabel *m_meetingId = nullptr;

 private slots:
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    // The first screen (checks and sign-in) is not part of these tests.
    Timings::instance().homeFirstScreenDelayMs = 24 * 3600 * 1000;
    m_bar = std::make_unique<TestHomeBar>();
    m_bar->move(100, 100);
    m_bar->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_bar.get()));
    m_meetingId = m_bar->findChild<QLabel *>("MeetingID");
    QVERIFY(m_meetingId);
  }

  void cleanupTestCase() { m_bar.reset(); }

  void meetingIdKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("A selects all") << int(Qt::Key_A) << "123-456-789" << "unchanged";
    QTest::newRow("C copies without dashes") << int(Qt::Key_C) << "" << "123456789";
    QTest::newRow("other keys do neither") << int(Qt::Key_X) << "" << "unchanged";
  }

  // Plain letters act, without Ctrl; the copy carries no dashes and ends
  // the selection.
  void meetingIdKeys() {
    QFETCH(int, key);
    QFETCH(QString, selected);
    QFETCH(QString, clipboard);
    m_meetingId->setText("123-456-789");
    m_meetingId->setSelection(0, 0);
    QApplication::clipboard()->setText("unchanged");
    if (key == Qt::Key_C) m_meetingId->setSelection(0, 3);
    sendKey(m_meetingId, key);
    QCOMPARE(m_meetingId->selectedText(), selected);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
  }

  // Keys pressed on the bar itself are swallowed: Esc does not close it.
  void keysOnTheBarDoNothing() {
    QVERIFY(sendKey(m_bar.get(), Qt::Key_Escape));
    QVERIFY(sendKey(m_bar.get(), Qt::Key_C, Qt::ControlModifier));
    QVERIFY(m_bar->isVisible());
    QCOMPARE(m_bar->quits, 0);
  }

  void dragging_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("moved");
    QTest::newRow("left button drags") << int(Qt::LeftButton) << QPoint(30, 20);
    QTest::newRow("right button does not") << int(Qt::RightButton) << QPoint(0, 0);
  }

  // The bar follows the pointer while the left button is held, and a visible
  // busy indicator follows 20 px below it.
  void dragging() {
    QFETCH(int, button);
    QFETCH(QPoint, moved);
    PreloaderDialog *preloader = PreloaderDialog::getInstance();
    preloader->move(0, 0);
    preloader->show();
    const QPoint start = m_bar->pos();
    const QPoint grip = m_bar->mapToGlobal(QPoint(10, 10));
    const auto held = Qt::MouseButtons(button);
    sendMouse(m_bar.get(), QEvent::MouseButtonPress, grip, Qt::MouseButton(button), held);
    sendMouse(m_bar.get(), QEvent::MouseMove, grip + QPoint(30, 20), Qt::NoButton, held);
    sendMouse(m_bar.get(), QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::MouseButton(button), Qt::NoButton);
    QCOMPARE(m_bar->pos(), start + moved);
    if (!moved.isNull()) QCOMPARE(preloader->pos(), QPoint(m_bar->x(), m_bar->geometry().bottom() + 20));
    preloader->hide();
  }

  // A left press anywhere on the bar closes an open lock menu.
  void pressClosesTheLockMenu() {
    auto *lockFrame = m_bar->findChild<QFrame *>("LockFrame");
    lockFrame->show();
    const QPoint grip = m_bar->mapToGlobal(QPoint(200, 10));
    sendMouse(m_bar.get(), QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    sendMouse(m_bar.get(), QEvent::MouseButtonRelease, grip, Qt::LeftButton, Qt::NoButton);
    QVERIFY(lockFrame->isHidden());
  }
};

QTEST_MAIN(HomeBarTest)
#include "tst_homebar.moc"
