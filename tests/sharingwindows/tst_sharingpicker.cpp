// The share picker on a desktop of two monitors side by side whose second,
// the screen's output, lies away from the desktop's origin, under a window
// manager that decorates windows: the monitor's tile shows that monitor (as
// does the tile of a monitor that divides the screen), and a window's tile
// shows the window itself, also where another window covers it; a window's
// dialog has no tile of its own. Registered at the screen's own scale, at
// twice it and at one and a half times it.

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QtTest>

#include <map>
#include <memory>

#include "platform/toplevelwindows.h"
#include "platform/windowsystem.h"
#include "randrmonitors.h"
#include "sharingwindows/sharingoptionsdialog.h"
#include "shell/platformbridge.h"

namespace {

const int kWaitMs = 10000;
const int kRepaintedMs = 4000;  // the picker's own period is 10 s
const QRect kLeft(0, 0, 1000, 1080);     // a monitor without output
const QRect kRight(1000, 0, 920, 880);   // the screen's output, Qt's one screen

}  // namespace

class TestSharingPicker : public QObject {
  Q_OBJECT

  std::map<QString, std::unique_ptr<QWidget>> m_windows;
  std::unique_ptr<SharingOptionsDialog> m_picker;

  // A decorated window in one colour, at an area of the screen's
  // device-independent pixels, once the window manager has framed it and
  // made it the foreground window, above those painted before. The windows
  // are shown without activation, so only the requests here move the focus.
  void paint(const QString &title, const QColor &colour, const QRect &area,
             Qt::WindowFlags flags = Qt::WindowFlags()) {
    auto window = std::make_unique<QWidget>(nullptr, flags);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setWindowTitle(title);
    window->setStyleSheet(QString("background: %1;").arg(colour.name()));
    window->setAttribute(Qt::WA_StyledBackground);
    window->setGeometry(area);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry().top() < window->geometry().top(), kWaitMs);
    Platform::WindowSystem *system = PlatformBridge::windowSystem();
    QVERIFY(system->bringToFront(window->winId()));
    QTRY_COMPARE_WITH_TIMEOUT(system->foregroundWindow(), Platform::WindowId(window->winId()), kWaitMs);
    m_windows[title] = std::move(window);
  }

  ShareItem item(const QString &title) const {
    for (const ShareItem &each : m_picker->items())
      if (each.windowTitle == title) return each;
    return ShareItem();
  }

  // The window's own area in desktop pixels.
  QRect content(const QString &title) {
    return PlatformBridge::windowSystem()->windowInfo(m_windows.at(title)->winId()).client;
  }

  static QColor centreColour(const QPixmap &picture) {
    const QImage image = picture.toImage();
    return image.isNull() ? QColor() : image.pixelColor(image.rect().center());
  }

 private slots:
  void initTestCase() {
    QScreen *screen = QGuiApplication::primaryScreen();
    QCOMPARE(screen->geometry().topLeft(), kRight.topLeft());
    const QRect area = screen->geometry();
    const int width = area.width() / 4;
    const int height = area.height() / 5;
    paint("Red Document", Qt::red, QRect(area.x() + width / 4, area.y() + height, width, height));
    paint("Blue Document", Qt::blue, QRect(area.x() + 2 * width, area.y() + height, width, height));
    paint("Green Document", Qt::green, QRect(area.x() + width / 4, area.y() + 3 * height, width, height));
    // Shown last and kept above the others, so it covers the green window
    // whatever the window manager does with the windows below it (in a loaded
    // run the green window once came back above a cover shown last).
    paint("Yellow Cover", Qt::yellow,
          QRect(area.x() + width / 8, area.y() + 3 * height - height / 4, width * 3 / 2, height * 3 / 2),
          Qt::WindowStaysOnTopHint);
    m_picker = std::make_unique<SharingOptionsDialog>(nullptr, false);
  }

  void cleanupTestCase() {
    m_picker.reset();
    m_windows.clear();
  }

  // The monitor without a screen of Qt's has no tile; the screen's tile is
  // the second monitor's, at its size in desktop pixels.
  void theSecondMonitorHasItsTile() {
    const ShareItem monitor = m_picker->items().value(0);
    QCOMPARE(monitor.windowType, QString("Monitor"));
    QCOMPARE(monitor.windowTitle, QString("Screen 2"));
    QCOMPARE(monitor.windowScreenShot.toImage().size(), kRight.size());
  }

  // A window's own picture in its tile; the monitor's tile shows what the
  // desktop shows where the window lies.
  void tilesShowTheirWindows_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("own");
    QTest::addColumn<QColor>("onTheMonitor");
    QTest::newRow("uncovered") << "Red Document" << QColor(Qt::red) << QColor(Qt::red);
    QTest::newRow("another uncovered") << "Blue Document" << QColor(Qt::blue) << QColor(Qt::blue);
    QTest::newRow("covered") << "Green Document" << QColor(Qt::green) << QColor(Qt::yellow);
  }

  void tilesShowTheirWindows() {
    QFETCH(QString, title);
    QFETCH(QColor, own);
    QFETCH(QColor, onTheMonitor);
    const QRect area = content(title);
    QVERIFY(!area.isEmpty());
    const QImage monitor = item("Screen 2").windowScreenShot.toImage();
    QCOMPARE(monitor.pixelColor(area.center() - kRight.topLeft()), onTheMonitor);
    // A window taken into a picture of its own shows there once it has
    // repainted, and the picker makes its tiles again a moment later, well
    // before its period.
    QTRY_COMPARE_WITH_TIMEOUT(centreColour(item(title).windowScreenShot), own, kRepaintedMs);
    QCOMPARE(item(title).windowScreenShot.size(), area.size());
  }

  // The keyboard is with the tile table from the picker's opening on, also
  // when the picker itself is given it and after a click on a tile; there
  // Space and Return confirm the pick and Escape cancels, each once, and the
  // keypad's Enter does nothing.
  void keysInTheTileTable_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("confirmed");
    QTest::addColumn<int>("cancelled");
    QTest::newRow("Return") << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("Space") << int(Qt::Key_Space) << 1 << 0;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 0 << 0;
  }

  void keysInTheTileTable() {
    QFETCH(int, key);
    QFETCH(int, confirmed);
    QFETCH(int, cancelled);
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
    auto *table = m_picker->findChild<QWidget *>("tableWidget");
    QVERIFY(table);
    QCOMPARE(m_picker->focusWidget(), table);
    // The remote-presenter window gives the picker itself the keyboard.
    m_picker->setFocusPolicy(Qt::StrongFocus);
    m_picker->setFocus();
    QCOMPARE(m_picker->focusWidget(), table);
    const QList<QWidget *> tiles = table->findChildren<QWidget *>("shareOptionButton");
    QVERIFY(tiles.size() > 1);
    QTest::mouseClick(tiles.at(1), Qt::LeftButton);
    QCOMPARE(m_picker->focusWidget(), table);
    QSignalSpy shares(m_picker.get(), &SharingOptionsDialog::sig_shareScreenOrApp);
    QSignalSpy closes(m_picker.get(), &SharingOptionsDialog::sig_closeSharingOptionsDialog);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(m_picker->windowHandle(), Qt::Key(key), modifiers);
    QCOMPARE(shares.count(), confirmed);
    QCOMPARE(closes.count(), cancelled);
    if (confirmed) QCOMPARE(shares.first(), QVariantList({m_picker->selectedId(), m_picker->selectedType()}));
  }

  // A monitor that divides the screen (its right half) has the tile of that
  // half, exactly, at any scale: the screen's own tile cut there.
  void aMonitorOfPartOfTheScreen() {
    const QRect half(kRight.x() + kRight.width() / 2, kRight.y(), kRight.width() / 2, kRight.height());
    QVERIFY(RandrMonitors::set("HALF", half, false));
    m_picker->on_refreshIcons();
    QPixmap whole, part;
    for (const ShareItem &each : m_picker->items()) {
      if (each.windowType != "Monitor") continue;
      (each.windowSize == kRight.size() ? whole : part) = each.windowScreenShot;
    }
    QVERIFY(RandrMonitors::remove("HALF"));
    QCOMPARE(whole.size(), kRight.size());
    QCOMPARE(part.size(), half.size());
    QCOMPARE(part.toImage(), whole.toImage().copy(QRect(half.topLeft() - kRight.topLeft(), half.size())));
  }

  // A dialog of a window on the desktop has no tile of its own: its window's
  // tile shares it. A dialog of no window, which Qt makes a pop-up of the
  // application's hidden group leader, has one.
  void popUpsGoWithTheirWindows() {
    QWidget *red = m_windows.at("Red Document").get();
    QDialog ofRed(red);
    QDialog ofNone;
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    for (QDialog *dialog : {&ofRed, &ofNone}) {
      dialog->setAttribute(Qt::WA_ShowWithoutActivating);
      dialog->setGeometry(area.x() + area.width() / 2, area.y() + area.height() / 2, 160, 90);
    }
    ofRed.setWindowTitle("Red Options");
    ofNone.setWindowTitle("Lone Options");
    ofRed.show();
    ofNone.show();
    const auto listed = [](const QDialog &dialog) {
      for (const Platform::TopLevelWindow &window : Platform::topLevelWindows())
        if (window.id == dialog.winId()) return window;
      return Platform::TopLevelWindow();
    };
    QTRY_VERIFY_WITH_TIMEOUT(listed(ofRed).id != 0 && listed(ofNone).id != 0, kWaitMs);
    QCOMPARE(listed(ofRed).owner, Platform::WindowId(red->winId()));
    m_picker->on_refreshIcons();
    QVERIFY(!item("Red Document").windowID.isEmpty());
    QVERIFY(!item("Lone Options").windowID.isEmpty());
    QVERIFY(item("Red Options").windowID.isEmpty());
  }
};

int main(int argc, char **argv) {
  // The desktop's monitors are set before Qt reads its screens.
  if (!RandrMonitors::placeOutput(kRight) || !RandrMonitors::set("LEFT", kLeft, false)) {
    qCritical("The test display's monitors could not be set");
    return 1;
  }
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(images);
  TestSharingPicker test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_sharingpicker.moc"
