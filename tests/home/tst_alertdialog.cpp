/*
 * Checks the alert box from outside: a case builds an AlertDialog, sets it up through its public
 * methods, finds its buttons and labels by object name and compares places, visibility, focus,
 * style and answers. Where a slot has a partner ending in _data, that partner fills a table and
 * the slot runs once for each row, so the QFETCH names and types must match the columns. Several
 * cases need a window system that really activates and moves windows.
 */
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "home/alertdialog.h"
#include "home/busyanimationlabel.h"
#include "home/popupholder.h"
#include "home/programlook.h"

using Geometries = QMap<QString, QRect>;
// A table column and QFETCH need a type known to Qt's meta type system. The alias is needed too,
// as the comma in QMap<QString, QRect> would split the macro's argument.
Q_DECLARE_METATYPE(Geometries)

namespace {

// findChild() gives null for an unknown name, so the names used in these tests must match the
// object names set in the dialog.
QPushButton *button(AlertDialog &alert, const char *name) { return alert.findChild<QPushButton *>(name); }
QLabel *label(AlertDialog &alert, const char *name) { return alert.findChild<QLabel *>(name); }

// isHidden() tells whether a button itself was hidden, so this works before the box is shown, when
// isVisible() would be false for every button. The names come in the order of this list, which the
// expected lists must follow.
QStringList visibleButtons(AlertDialog &alert) {
  QStringList names;
  for (const char *name : {"okButton", "cancelButton", "centerButton", "closeButton"})
    if (!button(alert, name)->isHidden()) names << name;
  return names;
}

// Key tests need this because QApplication::focusWidget() is null until a window of the program is
// active. A failed QVERIFY records the failure but leaves this helper, not the test that called
// it.
void showAndActivate(AlertDialog &alert) {
  alert.show();
  QVERIFY(QTest::qWaitForWindowActive(&alert));
}

}  // namespace

// Qt Test runs these private slots in the order declared here, so a new test has to be added to
// the list as well as written.
class TestAlertDialog : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void sizes_data();
  void sizes();
  void answers_data();
  void answers();
  void modalResult();
  void keys_data();
  void keys();
  void closeRequestsAreRefused();
  void answeredAlertGivesTheKeyboardBack_data();
  void answeredAlertGivesTheKeyboardBack();
  void images_data();
  void images();
  void textsArePlain();
  void windowStyleStaysOutside();
  void emptyTitleMovesDescriptionUp();
  void centresOnRect_data();
  void centresOnRect();
  void callFailureLayouts_data();
  void callFailureLayouts();
  void otherLayouts();
  void noticesWithoutAnswers();
  void dragsByItsPanelOnly();
  void holdersForgetDeletedAlerts();
};

void TestAlertDialog::initTestCase() { ProgramLook::install(); }

// A height or width of 0 stands for the default, each on its own: 129 and 0 give a box 387 wide
// and 129 high. A row checks the widgets it names and leaves the others open.
void TestAlertDialog::sizes_data() {
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("width");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<Geometries>("geometries");
  const QRect defaultDescription(88, 63, 281, 100);
  QTest::newRow("default") << 0 << 0 << QSize(387, 198)
                           << Geometries{{"description", defaultDescription}, {"okButton", {35, 130, 160, 46}},
                                         {"cancelButton", {205, 130, 160, 46}}, {"closeButton", {360, 10, 16, 16}}};
  QTest::newRow("message without buttons") << 129 << 0 << QSize(387, 129)
                                           << Geometries{{"description", defaultDescription}};
  // At width 450 the labels keep the places of the default box, while the rows for 530 and 456
  // expect places of their own.
  QTest::newRow("call failure width only resizes") << 200 << 450 << QSize(450, 200)
                                                   << Geometries{{"description", defaultDescription},
                                                                 {"alertTitle", {88, 27, 281, 35}}};
  QTest::newRow("wide 530") << 160 << 530 << QSize(530, 160)
                            << Geometries{{"description", {98, 75, 415, 18}}, {"alertTitle", {98, 36, 281, 35}},
                                          {"closeButton", {505, 13, 16, 16}}, {"centerButton", {350, 114, 160, 46}}};
  QTest::newRow("wide 456") << 190 << 456 << QSize(456, 190)
                            << Geometries{{"description", {98, 62, 334, 40}}, {"alertTitle", {98, 24, 281, 35}},
                                          {"closeButton", {432, 13, 16, 16}}, {"okButton", {99, 126, 160, 46}},
                                          {"cancelButton", {330, 126, 160, 46}}};
}

void TestAlertDialog::sizes() {
  QFETCH(int, height);
  QFETCH(int, width);
  QFETCH(QSize, size);
  QFETCH(Geometries, geometries);
  // The height comes before the width here, the reverse of QSize: 160 and 530 must give QSize(530,
  // 160).
  AlertDialog alert(nullptr, height, width);
  QCOMPARE(alert.size(), size);
  // The rounded panel behind everything covers the whole box.
  auto *panel = alert.findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).value(0);
  // A QLabel is a QFrame too, so the search can also turn up labels; the rounded border proves
  // that the first hit is the panel. With no hit value(0) is null, which is tested before the
  // style is read.
  QVERIFY(panel && panel->styleSheet().contains("border-radius: 12px"));
  QCOMPARE(panel->geometry(), QRect(QPoint(0, 0), size));
  // children() lists sibling widgets from the bottom of the stack to the top, so the lower index
  // means that the panel lies behind the title.
  QCOMPARE(alert.children().indexOf(panel) < alert.children().indexOf(label(alert, "alertTitle")), true);
  for (auto it = geometries.begin(); it != geometries.end(); ++it)
    QCOMPARE(alert.findChild<QWidget *>(it.key())->geometry(), it.value());
  QCOMPARE(label(alert, "alertTitle")->font().pixelSize(), 24);
  QCOMPARE(label(alert, "description")->font().pixelSize(), 15);
}

// The results are QDialog's own codes, 1 for accepted and 0 for rejected. The visible lists follow
// the order in which visibleButtons() asks.
void TestAlertDialog::answers_data() {
  QTest::addColumn<bool>("single");
  QTest::addColumn<bool>("saveCancelLayout");
  QTest::addColumn<QString>("pressed");
  QTest::addColumn<QStringList>("visible");
  QTest::addColumn<int>("result");  // -1: the box stays open
  QTest::addColumn<QString>("signal");
  const QStringList two{"okButton", "cancelButton", "closeButton"};
  const QStringList one{"centerButton", "closeButton"};
  QTest::newRow("centre") << true << false << "centerButton" << one << 1 << "accepted";
  QTest::newRow("ok") << false << false << "okButton" << two << 1 << "accepted";
  QTest::newRow("cancel") << false << false << "cancelButton" << two << 0 << "rejected";
  QTest::newRow("close") << true << false << "closeButton" << one << 0 << "rejected";
  // In the save layout the close button gives no answer: the box stays open and tells its owner by
  // signal, which can then decide.
  QTest::newRow("close asks the owner in the save layout")
      << false << true << "closeButton" << two << -1 << "sig_handleEscKeyOnAlert";
  QTest::newRow("save") << false << true << "okButton" << two << 1 << "accepted";
  QTest::newRow("discard") << false << true << "cancelButton" << two << 0 << "rejected";
}

void TestAlertDialog::answers() {
  QFETCH(bool, single);
  QFETCH(bool, saveCancelLayout);
  QFETCH(QString, pressed);
  QFETCH(QStringList, visible);
  QFETCH(int, result);
  QFETCH(QString, signal);
  AlertDialog alert(nullptr);
  alert.setTitle("Question");
  alert.setDescription("Go on?");
  alert.setSingleButtonMode(single);
  if (saveCancelLayout) alert.setSaveCancelLayout();
  QSignalSpy accepted(&alert, &QDialog::accepted);
  QSignalSpy rejected(&alert, &QDialog::rejected);
  QSignalSpy escape(&alert, &AlertDialog::sig_handleEscKeyOnAlert);
  // show() does not block, unlike exec(), so the click below can be sent from the same function.
  alert.show();
  QCOMPARE(visibleButtons(alert), visible);
  QTest::mouseClick(button(alert, pressed.toLatin1()), Qt::LeftButton);
  // All three signals are counted in every row, so a button that sent a second signal beside the
  // expected one would fail too.
  QCOMPARE(accepted.count(), signal == "accepted" ? 1 : 0);
  QCOMPARE(rejected.count(), signal == "rejected" ? 1 : 0);
  QCOMPARE(escape.count(), signal == "sig_handleEscKeyOnAlert" ? 1 : 0);
  QCOMPARE(alert.isVisible(), result < 0);
  // A box that stays open has no answer yet, so its result is not compared.
  if (result >= 0) QCOMPARE(alert.result(), result);
}

void TestAlertDialog::modalResult() {
  AlertDialog alert(nullptr);
  alert.setSingleButtonMode(true);
  // exec() blocks in an event loop of its own, so the click has to be queued beforehand; the timer
  // of 0 ms fires once that loop runs.
  QTimer::singleShot(0, &alert, [&] { QTest::mouseClick(button(alert, "centerButton"), Qt::LeftButton); });
  QCOMPARE(alert.exec(), 1);
}

void TestAlertDialog::keys_data() {
  QTest::addColumn<bool>("single");
  QTest::addColumn<QString>("focusTo");  // empty: where the box puts it
  QTest::addColumn<QString>("focused");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("result");  // -1: the box stays open
  QTest::addColumn<int>("escapes");
  QTest::newRow("enter on ok") << false << "" << "okButton" << int(Qt::Key_Return) << 1 << 0;
  QTest::newRow("enter on centre") << true << "" << "centerButton" << int(Qt::Key_Enter) << 1 << 0;
  // Enter presses the button that has the focus, not a fixed default: on cancel it gives 0,
  // although OK is where the focus starts.
  QTest::newRow("enter on cancel") << false << "cancelButton" << "cancelButton" << int(Qt::Key_Return) << 0 << 0;
  QTest::newRow("space on cancel") << false << "cancelButton" << "cancelButton" << int(Qt::Key_Space) << 0 << 0;
  // A plain QDialog rejects on Escape. This box must stay open and send its signal once, with one
  // button as with two.
  QTest::newRow("esc only tells") << false << "" << "okButton" << int(Qt::Key_Escape) << -1 << 1;
  QTest::newRow("esc in single mode") << true << "" << "centerButton" << int(Qt::Key_Escape) << -1 << 1;
}

void TestAlertDialog::keys() {
  QFETCH(bool, single);
  QFETCH(QString, focusTo);
  QFETCH(QString, focused);
  QFETCH(int, key);
  QFETCH(int, result);
  QFETCH(int, escapes);
  AlertDialog alert(nullptr);
  alert.setSingleButtonMode(single);
  QSignalSpy escape(&alert, &AlertDialog::sig_handleEscKeyOnAlert);
  QSignalSpy finished(&alert, &QDialog::finished);
  showAndActivate(alert);
  if (!focusTo.isEmpty()) button(alert, focusTo.toLatin1())->setFocus();
  // Checked before the key is sent, since the key goes to whatever has the focus and a wrong start
  // would give a misleading result.
  QCOMPARE(QApplication::focusWidget(), button(alert, focused.toLatin1()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
  QCOMPARE(escape.count(), escapes);
  QCOMPARE(alert.isVisible(), result < 0);
  QCOMPARE(finished.count(), result < 0 ? 0 : 1);
  // finished carries the result as its first argument. Reading entry 0 relies on the count
  // compared just above, as a failed QCOMPARE leaves the test.
  if (result >= 0) QCOMPARE(finished.at(0).at(0).toInt(), result);
}

// The window an answered alert came from is active again, unless the user
// had gone to another window before the alert went away.
void TestAlertDialog::answeredAlertGivesTheKeyboardBack_data() {
  QTest::addColumn<bool>("userLeft");
  QTest::newRow("answered") << false;
  QTest::newRow("user in another window") << true;
}

void TestAlertDialog::answeredAlertGivesTheKeyboardBack() {
  QFETCH(bool, userLeft);
  QWidget origin, other;
  origin.show();
  other.show();
  origin.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&origin));
  auto *alert = new AlertDialog(&origin);
  // The alert deletes itself once answered, so it must come from the heap and not be deleted here.
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert->setSingleButtonMode(true);
  alert->show();
  alert->activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), alert);
  // Moves the activation away while the alert is still open, so that its going must not pull the
  // user back to origin.
  if (userLeft) {
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
  }
  QTest::mouseClick(button(*alert, "centerButton"), Qt::LeftButton);
  // The deletion waits for the event loop, so the pointer can still be used right after the click,
  // but not after the waits below.
  QVERIFY(!alert->isVisible());
  QWidget *expected = userLeft ? &other : &origin;
  QTRY_COMPARE(QApplication::activeWindow(), expected);
  // An activation that arrives late could still change the picture, so the same window must be
  // active 50 ms later as well.
  QTest::qWait(50);
  QCOMPARE(QApplication::activeWindow(), expected);
}

// close() sends the same close event as a window manager's request and answers false when the
// dialog ignores it. The box must then stay open without reporting a result.
void TestAlertDialog::closeRequestsAreRefused() {
  AlertDialog alert(nullptr);
  QSignalSpy finished(&alert, &QDialog::finished);
  alert.show();
  QVERIFY(!alert.close());
  QVERIFY(alert.isVisible());
  QCOMPARE(finished.count(), 0);
}

// The types of a row are set one after another, which shows what an unknown number does to an icon
// already there: 1 and then 6 must leave the warning, while 9 alone leaves no icon.
void TestAlertDialog::images_data() {
  QTest::addColumn<QList<int>>("types");
  QTest::addColumn<QString>("image");  // empty: nothing shown
  QTest::newRow("none set") << QList<int>{} << "";
  QTest::newRow("information") << QList<int>{0} << "ic_info.png";
  QTest::newRow("warning") << QList<int>{1} << "ic_warning.png";
  QTest::newRow("connection error") << QList<int>{2} << "ic_connection_error.png";
  QTest::newRow("presenter return") << QList<int>{3} << "ic_presenter_return_alert.png";
  QTest::newRow("presenting") << QList<int>{4} << "ic_presenting_alert.png";
  QTest::newRow("presenter") << QList<int>{5} << "ic_presenter_alert.png";
  QTest::newRow("unknown keeps the icon") << QList<int>{1, 6} << "ic_warning.png";
  QTest::newRow("negative keeps the icon") << QList<int>{2, -1} << "ic_connection_error.png";
  QTest::newRow("unknown first") << QList<int>{9} << "";
}

void TestAlertDialog::images() {
  QFETCH(QList<int>, types);
  QFETCH(QString, image);
  AlertDialog alert(nullptr);
  // The cast lets numbers without an enumerator, such as 6, 9 and -1, reach the setter.
  for (int type : types) alert.setDisplayImage(AlertImageType(type));
  // The style is compared as a whole string, so its wording and the order of its rules count, not
  // just the picture's name.
  const QString style = button(alert, "displayImage")->styleSheet();
  if (image.isEmpty())
    QVERIFY(style.isEmpty());
  else
    QCOMPARE(style, "QPushButton{border:none;}QPushButton{background-image:url(:/Images/images/" + image +
                        ");}QPushButton{background-repeat: no-repeat;}");
}

void TestAlertDialog::textsArePlain() {
  AlertDialog alert(nullptr);
  // In QLabel's default AutoText format this would be drawn as rich text. text() returns the
  // source either way, so the format is compared separately.
  const QString markup = "<b>Bob</b> <a href='x'>says</a> &amp; <img src='y'>";
  alert.setTitle(markup);
  alert.setDescription(markup);
  for (const char *name : {"alertTitle", "description"}) {
    QLabel *text = label(alert, name);
    QCOMPARE(text->textFormat(), Qt::PlainText);
    QCOMPARE(text->text(), markup);
    // Shown literally: wider than the words alone would be.
    QVERIFY(text->fontMetrics().horizontalAdvance(markup) > text->fontMetrics().horizontalAdvance("Bob says &"));
  }
  QCOMPARE(alert.windowTitle(), markup);
}

// An alert over a window whose style sheet colours every widget below it
// (the preferences window's background) looks as it does over any other
// window: its image and its close button keep the alert's panel behind them.
void TestAlertDialog::windowStyleStaysOutside() {
  QWidget plain;
  QWidget styled;
  styled.setStyleSheet("background-color:#dbd8e3;");
  QImage looks[2];
  for (QWidget *window : {&plain, &styled}) {
    auto *alert = new AlertDialog(window);
    alert->setTitle("End this meeting?");
    alert->setDisplayImage(AlertImageType::Warning);
    alert->setSingleButtonMode(false);
    alert->show();
    QVERIFY(QTest::qWaitForWindowExposed(alert));
    // The comparison gives 0 for the plain window and 1 for the styled one, which is the index of
    // the picture.
    looks[window == &styled] = alert->grab().toImage();
    delete alert;
  }
  const QImage &plainLook = looks[0], &styledLook = looks[1];
  QCOMPARE(styledLook.size(), plainLook.size());
  // This third alert is not shown; it just tells where the two widgets lie inside the box.
  AlertDialog shape(nullptr);
  for (const char *name : {"displayImage", "closeButton"}) {
    // One pixel inside the corner is compared between the two pictures, so the panel's colour need
    // not be written down here.
    const QPoint corner = button(shape, name)->geometry().topLeft() + QPoint(1, 1);
    QVERIFY2(styledLook.pixel(corner) == plainLook.pixel(corner),
             qPrintable(QString("%1 shows %2 at its corner, not the panel's %3")
                            .arg(name, QColor(styledLook.pixel(corner)).name(), QColor(plainLook.pixel(corner)).name())));
  }
}

// Each empty title moves the description up by 20 more, even when the title was empty before: 63,
// then 43, then 23. A caller that clears the title twice gets both shifts.
void TestAlertDialog::emptyTitleMovesDescriptionUp() {
  AlertDialog alert(nullptr);
  alert.setTitle("Warning");
  QCOMPARE(label(alert, "description")->y(), 63);
  alert.setTitle("");
  QCOMPARE(label(alert, "description")->y(), 43);
  alert.setTitle("");
  QCOMPARE(label(alert, "description")->y(), 23);
}

// The expected place works out as 100 + 400 - 193 = 307 across and 200 + 300 - 99 = 401 down, from
// half the rectangle less half the box.
void TestAlertDialog::centresOnRect_data() {
  QTest::addColumn<bool>("enable");
  QTest::addColumn<bool>("single");
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<QString>("focused");
  // 387 x 198 on 100, 200, 801 x 601: each half truncated on its own.
  QTest::newRow("single takes the focus") << true << true << QPoint(307, 401) << "centerButton";
  QTest::newRow("two buttons keep it") << true << false << QPoint(307, 401) << "okButton";
  // With the centring switched off neither the place nor the focus may change, not even in single
  // mode.
  QTest::newRow("disabled") << false << true << QPoint(5, 6) << "okButton";
}

void TestAlertDialog::centresOnRect() {
  QFETCH(bool, enable);
  QFETCH(bool, single);
  QFETCH(QPoint, position);
  QFETCH(QString, focused);
  AlertDialog alert(nullptr);
  // A known place to start from lets the disabled row show that nothing moved.
  alert.move(5, 6);
  alert.setSingleButtonMode(single);
  alert.centerOnRect(enable, 100, 200, 801, 601);
  QCOMPARE(alert.pos(), position);
  // The dialog's own focusWidget() is set without the box being shown or active, so no window has
  // to be activated here as it is in keys().
  QCOMPARE(alert.focusWidget(), button(alert, focused.toLatin1()));
}

// Modes 1, 2 and 3 are the "continue", "try again" and "device" rows. The number of failed
// attempts is 0 outside mode 2, whose text quotes it. An empty description means that title and
// text are not compared.
void TestAlertDialog::callFailureLayouts_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("attempts");
  QTest::addColumn<bool>("audio");
  QTest::addColumn<bool>("video");
  QTest::addColumn<QString>("answer");  // the button that carries the main answer
  QTest::addColumn<QString>("image");
  QTest::addColumn<QString>("toolTip");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<bool>("answerFocused");
  QTest::addColumn<QStringList>("visible");
  QTest::addColumn<QString>("description");
  const QStringList withSwitch{"okButton", "cancelButton", "closeButton"};
  const QStringList centreOnly{"centerButton", "closeButton"};
  QTest::newRow("continue, audio and video")
      << 1 << 0 << true << true << "okButton" << "continue_com_audio_video"
      << "Continue with Computer Audio and Video" << QRect(50, 103, 344, 40) << true << withSwitch << "";
  QTest::newRow("continue, audio") << 1 << 0 << true << false << "okButton" << "continue_com_audio"
                                   << "Continue with Computer Audio" << QRect(85, 103, 280, 40) << true
                                   << withSwitch << "";
  // With video alone the second button must stay hidden, although the test asks for the two-button
  // mode after the layout.
  QTest::newRow("continue, video has no phone")
      << 1 << 0 << false << true << "okButton" << "continue_video" << "Continue with Computer Video"
      << QRect(85, 103, 280, 40) << true << QStringList{"okButton", "closeButton"} << "";
  QTest::newRow("try again") << 2 << 2 << true << true << "centerButton" << "try_connect"
                             << "Try Again to Connect" << QRect(85, 120, 280, 40) << true << centreOnly
                             << "We attempted to connect you to integrated audio-video.\n2 failed attempt.";
  // At three failures the button gets another picture and no longer takes the focus, while its
  // tool tip stays "Try Again to Connect".
  QTest::newRow("third failure offers the phone")
      << 2 << 3 << true << false << "centerButton" << "switch_phone_dialin" << "Try Again to Connect"
      << QRect(85, 120, 280, 40) << false << centreOnly
      << "We attempted to connect you to integrated computer audio.\n3 failed attempt.";
  QTest::newRow("try again, video") << 2 << 1 << false << true << "centerButton" << "try_connect"
                                    << "Try Again to Connect" << QRect(85, 120, 280, 40) << true << centreOnly
                                    << "We attempted to connect you to integrated computer video.\n1 failed attempt.";
  QTest::newRow("device, audio and video")
      << 3 << 0 << true << true << "centerButton" << "visit_av_settings" << "Visit Audio Video Settings"
      << QRect(85, 103, 280, 40) << true << centreOnly << "We detect an issue with the device you have selected.";
  QTest::newRow("device, audio") << 3 << 0 << true << false << "centerButton" << "visit_av_settings"
                                 << "Visit Audio Settings" << QRect(85, 103, 280, 40) << true << centreOnly
                                 << "We detect an issue with the device you have selected.";
  QTest::newRow("device, video") << 3 << 0 << false << true << "centerButton" << "visit_av_settings"
                                 << "Visit Video Settings" << QRect(85, 103, 280, 40) << true << centreOnly
                                 << "We detect an issue with the device you have selected.";
  // A number outside the known modes leaves the OK button's place and picture as they were; the
  // title, the description and the close button still go to their call failure places.
  QTest::newRow("unknown mode only moves") << 7 << 0 << true << true << "okButton" << "ok_default" << "OK"
                                           << QRect(35, 130, 160, 46) << true << withSwitch << "";
}

void TestAlertDialog::callFailureLayouts() {
  QFETCH(int, mode);
  QFETCH(int, attempts);
  QFETCH(bool, audio);
  QFETCH(bool, video);
  QFETCH(QString, answer);
  QFETCH(QString, image);
  QFETCH(QString, toolTip);
  QFETCH(QRect, geometry);
  QFETCH(bool, answerFocused);
  QFETCH(QStringList, visible);
  QFETCH(QString, description);
  // Height 210 and width 450, in the constructor's order.
  AlertDialog alert(nullptr, 210, 450);
  alert.setTitle("Call failed");
  alert.setCallFailureLayout(CallFailureLayout(mode), attempts, audio, video);
  // As the callers do: the button mode after the layout.
  alert.setSingleButtonMode(answer == "centerButton");
  QPushButton *main = button(alert, answer.toLatin1());
  QVERIFY(main->styleSheet().contains("url(:/Images/images/" + image + ".png)"));
  QCOMPARE(main->toolTip(), toolTip);
  QCOMPARE(main->geometry(), geometry);
  QCOMPARE(visibleButtons(alert), visible);
  QCOMPARE(button(alert, "closeButton")->pos(), QPoint(420, 10));
  QLabel *title = label(alert, "alertTitle");
  // The title spans the box with equal margins: 24 + 402 + 24 = 450.
  QCOMPARE(title->geometry(), QRect(24, 24, 402, 30));
  QVERIFY(title->alignment() & Qt::AlignHCenter);
  // The text of mode 2 has two lines parted by a line break, so its label is twice as high, 34
  // instead of 17.
  QCOMPARE(label(alert, "description")->geometry(), QRect(24, 62, 402, mode == 2 ? 34 : 17));
  // The rows with a text also expect the layout to have replaced the title "Call failed" set
  // above.
  if (!description.isEmpty()) {
    QCOMPARE(title->text(), QString("Your connection has failed"));
    QCOMPARE(label(alert, "description")->text(), description);
  }
  // Two booleans are compared, so a row with false demands that the focus is somewhere else.
  QCOMPARE(alert.focusWidget() == main, answerFocused);
}

void TestAlertDialog::otherLayouts() {
  AlertDialog yesNo(nullptr);
  yesNo.setSingleButtonMode(false);
  yesNo.setYesNoLayout();
  QCOMPARE(button(yesNo, "okButton")->geometry(), QRect(70, 130, 115, 42));
  QCOMPARE(button(yesNo, "cancelButton")->geometry(), QRect(207, 130, 114, 44));
  // The pictures for the pointer's states are looked for in the style sheet's text, which needs no
  // mouse over the button.
  QVERIFY(button(yesNo, "okButton")->styleSheet().contains("url(:/Images/images/yes_hover.png)"));
  QVERIFY(button(yesNo, "cancelButton")->styleSheet().contains("url(:/Images/images/no_pressed.png)"));
  QCOMPARE(yesNo.focusWidget(), button(yesNo, "okButton"));

  AlertDialog save(nullptr);
  save.setSaveCancelLayout();
  QCOMPARE(button(save, "okButton")->geometry(), QRect(25, 102, 160, 46));
  QCOMPARE(button(save, "cancelButton")->geometry(), QRect(192, 105, 179, 40));
  QCOMPARE(label(save, "description")->pos(), QPoint(31, 24));
  QCOMPARE(label(save, "description")->font().pixelSize(), 16);

  // Height 216 and width 342: the title below is centred, as 61 + 220 + 61 = 342.
  AlertDialog update(nullptr, 216, 342);
  update.setTitle("Update Completed");
  update.setDisplayImage(AlertImageType::Information);
  update.setSingleButtonMode(true);
  // The layout is set last, after the title, the image and the button mode, so the places compared
  // below are those it leaves.
  update.setUpdateResultLayout();
  QVERIFY(label(update, "description")->isHidden());
  QCOMPARE(button(update, "displayImage")->pos(), QPoint(146, 36));
  QCOMPARE(label(update, "alertTitle")->geometry(), QRect(61, 98, 220, 30));
  QCOMPARE(label(update, "alertTitle")->font().family(), QString("ArialMT"));
  QCOMPARE(label(update, "alertTitle")->font().pixelSize(), 26);
  QCOMPARE(button(update, "closeButton")->pos(), QPoint(318, 10));
  QCOMPARE(button(update, "centerButton")->pos(), QPoint(93, 150));
}

void TestAlertDialog::noticesWithoutAnswers() {
  AlertDialog message(nullptr, 129);
  message.hideAllButtons(false);
  // With false all four buttons appear, even the centre one beside OK and cancel, a mix that
  // neither button mode in answers_data() expects.
  QCOMPARE(visibleButtons(message).size(), 4);
  message.hideAllButtons(true);
  QCOMPARE(visibleButtons(message), QStringList{"closeButton"});

  for (bool keepClose : {false, true}) {
    AlertDialog waiting(nullptr);
    waiting.showPreloader(keepClose);
    QCOMPARE(visibleButtons(waiting), keepClose ? QStringList{"closeButton"} : QStringList{});
    auto *spinner = waiting.findChild<BusyAnimationLabel *>("progressBar");
    // The spinner must follow the box's visibility: showPreloader() alone does not start it,
    // show() does, and hide() stops it again.
    QCOMPARE(spinner->animation()->state(), QMovie::NotRunning);
    waiting.show();
    QVERIFY(spinner->isVisible());
    QCOMPARE(spinner->animation()->state(), QMovie::Running);
    waiting.hide();
    QCOMPARE(spinner->animation()->state(), QMovie::NotRunning);
  }
}

void TestAlertDialog::dragsByItsPanelOnly() {
  AlertDialog alert(nullptr);
  alert.setSingleButtonMode(true);
  alert.move(100, 100);
  alert.show();
  QVERIFY(QTest::qWaitForWindowExposed(&alert));
  // Read once the box is exposed, since a window manager may put it elsewhere than at 100, 100;
  // the checks below are relative to this place.
  const QPoint start = alert.pos();
  auto send = [](QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    // The event carries the place on the screen as well, worked out at the moment of sending, so
    // the same local point means another screen place once the box has moved.
    QMouseEvent event(type, local, target->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  };
  // A move before any press does nothing.
  send(&alert, QEvent::MouseMove, QPoint(60, 20), Qt::LeftButton);
  QCOMPARE(alert.pos(), start);
  // Pressing the centre button does not start a drag.
  QPushButton *centre = button(alert, "centerButton");
  // A button accepts the mouse press itself, so the movement that follows must leave the box where
  // it is.
  send(centre, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
  send(centre, QEvent::MouseMove, QPoint(40, 25), Qt::LeftButton);
  send(centre, QEvent::MouseButtonRelease, QPoint(40, 25), Qt::NoButton);
  QCOMPARE(alert.pos(), start);
  // The panel (and a label on it) drags the box by the pointer's movement.
  QLabel *title = label(alert, "alertTitle");
  // A label leaves mouse events unaccepted and Qt hands them on to its parent. From 10, 10 to 40,
  // 25 the pointer goes 30 right and 15 down, and the box must follow by exactly that.
  send(title, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
  send(title, QEvent::MouseMove, QPoint(40, 25), Qt::LeftButton);
  // The window system may carry out the move a little later, hence the repeated comparison.
  QTRY_COMPARE(alert.pos(), start + QPoint(30, 15));
}

void TestAlertDialog::holdersForgetDeletedAlerts() {
  // An alert that deletes itself when answered leaves its holder null.
  QPointer<AlertDialog> selfDeleting = new AlertDialog(nullptr);
  selfDeleting->setAttribute(Qt::WA_DeleteOnClose);
  selfDeleting->setSingleButtonMode(true);
  selfDeleting->show();
  QTest::mouseClick(button(*selfDeleting, "centerButton"), Qt::LeftButton);
  QTRY_VERIFY(selfDeleting.isNull());
  // A holder that has already become null must be accepted without harm.
  dismissPopup(selfDeleting);

  // Dismissing hides, forgets and deletes.
  QPointer<AlertDialog> held = new AlertDialog(nullptr);
  // dismissPopup() empties the holder it is given, so a second guarded pointer is needed to watch
  // the alert itself.
  QPointer<AlertDialog> observer = held;
  held->show();
  dismissPopup(held);
  QVERIFY(held.isNull());
  // Right after the call the alert must still exist, hidden: it is deleted later from the event
  // loop, so code still running inside it would not lose its object.
  QVERIFY(!observer.isNull() && observer->isHidden());
  QTRY_VERIFY(observer.isNull());
}

// The class with Q_OBJECT stands in this source file and not in a header, so the generated moc
// file has to be included after it.
QTEST_MAIN(TestAlertDialog)
#include "tst_alertdialog.moc"
