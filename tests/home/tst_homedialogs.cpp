// The small dialogs and toasts of the home window on their own: hang-up
// options, meeting invitation with its copy confirmation, the chat panel's
// notices and the two-line notice, billing code, quick tour, conference-call
// text, the three confirmations, password recovery and the single sign-on
// e-mail dialog with the service's answers, long pastes into the limited
// fields, and the company a sign-on page's cookie names.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkCookie>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

#include "chatwindows/toaststack.h"
#include "controllertesting.h"
#include "home/billingcodedialog.h"
#include "home/confirmationdialogs.h"
#include "home/customizeconfcall.h"
#include "home/addressrequestdialog.h"
#include "home/forgotdialog.h"
#include "home/generictoastdialog.h"
#include "home/hangupcall.h"
#include "home/meetinginvite.h"
#include "home/quicktourdialog.h"
#include "home/ssoemaildialog.h"
#include "home/toastdialog.h"
#include "home/toastmessage.h"
#include "home/webviewssowin.h"
#include "hometesting.h"
#include "session/plixconference.h"
#include "shell/settingsstores.h"
#include "shell/timings.h"

namespace {

// Looks the child up by its object name at whatever depth it sits. A wrong name or type ends the
// whole run through qFatal, so callers use the result without a null check, and renaming a widget
// in a dialog means renaming it here too.
template <class Widget>
Widget *child(QWidget *window, const char *name) {
  Widget *found = window->findChild<Widget *>(name);
  if (!found) qFatal("no child %s", name);
  return found;
}

// Test methods that fetch a column named "button" hide this function behind their local variable,
// so they have to call it as ::button.
QPushButton *button(QWidget *window, const char *name) { return child<QPushButton>(window, name); }

// Reads what the label holds whether or not it is hidden. A test that cares about visibility has
// to check isHidden() as well.
QString text(QWidget *window, const char *name) { return child<QLabel>(window, name)->text(); }

// Sends a press and a release straight to the given widget, so the result does not depend on which
// widget has the keyboard focus.
void pressKey(QWidget *widget, int key) { QTest::keyClick(widget, Qt::Key(key)); }

// Builds an answer by hand, so that a test can call a dialog's completion slot directly instead of
// waiting for a request. The tests below use HTTP 200 with status 1 as success and other status
// values as a refusal by the service.
ServerResponse response(int http, int status, const std::string &message) {
  ServerResponse r;
  r.httpStatus = http;
  r.status = status;
  r.message = message;
  return r;
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration, initTestCase first. A slot
// whose name ends in _data fills the table for the slot of the same name without the ending, which
// then runs once per row. The tests share the controller, the settings store, the clipboard and
// the global Timings, so a test that depends on one of these sets it first.
class HomeDialogsTest : public QObject {
  Q_OBJECT

  EngineControl m_control;
  // The conference singleton, fetched once in initTestCase. Tests emit its signals themselves, for
  // instance sig_escapeKeyPressed to stand for the global escape key, and spy on the ones the
  // dialogs cause. It is not deleted here.
  PlixConference *m_conference = nullptr;

 private slots:
  // The controller is prepared before the conference instance is fetched. The three toast times
  // drop to 200 ms so that a toast ends well within the 5 seconds that QSignalSpy::wait() and the
  // QTRY macros allow by default.
  void initTestCase() {
    QVERIFY(ControllerTesting::prepare(m_control));
    Timings::instance().toastMessageMs = 200;
    Timings::instance().genericToastMs = 200;
    Timings::instance().chatToastMs = 200;
    m_conference = PlixConference::getInstance();
  }

  // --- Hang-up options ---------------------------------------------------------------------------

  void hangupChoices_data() {
    // The second column is an index into the three signals that hangupChoices spies on, not a
    // signal number of the dialog.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("signal");  // 0 close, 1 end meeting, 2 own call
    QTest::newRow("hang up my call") << "hangupMyCallButton" << 2;
    QTest::newRow("end entire meeting") << "endMyMeetingButton" << 1;
    QTest::newRow("cancel") << "cancelButton" << 0;
  }

  void hangupChoices() {
    QFETCH(QString, button);
    QFETCH(int, signal);
    HangupCall menu(nullptr);
    menu.show();
    QSignalSpy close(&menu, &HangupCall::sig_closeHangupCall);
    QSignalSpy endMeeting(&menu, &HangupCall::sig_endConfLogout);
    QSignalSpy endCall(&menu, &HangupCall::sig_endCall);
    QTest::mouseClick(::button(&menu, button.toLatin1()), Qt::LeftButton);
    // Compares the three counts as one list, so a button that sends its own signal and a second
    // one fails as well. For the row with signal 2 the expected list is {0, 0, 1}.
    QCOMPARE(QList<int>({close.size(), endMeeting.size(), endCall.size()}),
             QList<int>({signal == 0, signal == 1, signal == 2}));
    QVERIFY(menu.isHidden());
  }

  // Esc cancels; the drop-down stays where it was placed.
  void hangupKeysAndDragging() {
    HangupCall menu(nullptr);
    menu.move(200, 200);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QSignalSpy close(&menu, &HangupCall::sig_closeHangupCall);
    QSignalSpy endCall(&menu, &HangupCall::sig_endCall);
    const QPoint before = menu.pos();
    QTest::mousePress(&menu, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The move is built by hand so that it reports the left button as held. From the press at (5,
    // 5) to (60, 60) a window that follows the pointer would shift by 55 px both ways, while this
    // one has to keep its position.
    QMouseEvent move(QEvent::MouseMove, QPoint(60, 60), menu.mapToGlobal(QPoint(60, 60)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &move);
    QCOMPARE(menu.pos(), before);
    pressKey(&menu, Qt::Key_Return);
    QCOMPARE(endCall.size(), 0);  // the dialog ignores it (no button has the keyboard)
    pressKey(&menu, Qt::Key_Escape);
    QCOMPARE(close.size(), 1);
  }

  // --- Meeting invitation ------------------------------------------------------------------------

  void invitationCopies_data() {
    // The title and the hint belong to the confirmation toast, not to the invitation dialog. The
    // full invitation holds a line break, which has to reach the clipboard unchanged.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("copied");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("hint");
    QTest::newRow("link") << "meetingLinkButton" << "https://meet.example/j/5550100001" << "Meeting Link Copied"
                          << "Paste link into email or instant message.";
    QTest::newRow("full invitation") << "fullInviteButton" << "Join my meeting\nhttps://meet.example/j/5550100001"
                                     << "Full Invitation Copied" << "Paste invite into email or instant message.";
  }

  // The text is on the clipboard at once, the dialog hides behind the
  // confirmation, and the confirmation's end asks for the dialog's removal.
  void invitationCopies() {
    QFETCH(QString, button);
    QFETCH(QString, copied);
    QFETCH(QString, title);
    QFETCH(QString, hint);
    // Clears what the previous row or another test copied, so the later comparison can succeed
    // only through this click.
    QApplication::clipboard()->clear();
    MeetingInvite invite(nullptr);
    invite.setInvitationTexts("https://meet.example/j/5550100001",
                              "Join my meeting\nhttps://meet.example/j/5550100001");
    invite.show();
    QSignalSpy removal(&invite, &MeetingInvite::sig_destroyMeetingInvite);
    QTest::mouseClick(::button(&invite, button.toLatin1()), Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), copied);
    QVERIFY(invite.isHidden());
    // The toast is found as a child of the hidden invitation, so the invitation has to outlive it.
    // Destroying the dialog as soon as it hides would take the confirmation along.
    auto *toast = invite.findChild<ToastMessage *>();
    QVERIFY(toast);
    QCOMPARE(text(toast, "titleText"), title);
    QCOMPARE(text(toast, "textLabel"), hint);
    // The global escape key does nothing while the dialog is hidden.
    emit m_conference->sig_escapeKeyPressed();
    QCOMPARE(removal.size(), 0);
    // Here the event loop runs until the toast's 200 ms are over. The count has to go from 0 to 1,
    // which also shows that the escape signal above left no request behind.
    QTRY_COMPARE(removal.size(), 1);
  }

  // Each of the three ways out sends one request, which makes 3. The global escape key counts here
  // because the dialog is visible, unlike in invitationCopies, where it is hidden.
  void invitationLeavesByEscape() {
    MeetingInvite invite(nullptr);
    invite.show();
    QSignalSpy removal(&invite, &MeetingInvite::sig_destroyMeetingInvite);
    emit m_conference->sig_escapeKeyPressed();
    pressKey(&invite, Qt::Key_Escape);
    QTest::mouseClick(::button(&invite, "closeInvite"), Qt::LeftButton);
    QCOMPARE(removal.size(), 3);
    QVERIFY(!invite.isHidden());  // it never removes itself
  }

  // --- Toasts --------------------------------------------------------------------------------------

  // At the bottom right of the available area: its visible panel ends 18 px
  // left of and 12 px above the area's outer edges.
  void toastPlacement() {
    // QRect::right() and bottom() lie one pixel inside the outer edge, hence 17 and 11 for gaps of
    // 18 and 12. With an area of 1920 by 1040 at the origin, x is 1919 - 232 - 17 = 1670, so the
    // 232 px panel ends at 1902, and y is 1039 - 36 - 11 = 992, so it ends at 1028.
    ToastDialog toast(nullptr, 36);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(toast.pos(), QPoint(area.right() - 232 - 17, area.bottom() - 36 - 11));
    QVERIFY(!toast.parentWidget());
    // Keeps a toast from taking the keyboard away from the window the user is working in.
    QVERIFY(toast.testAttribute(Qt::WA_ShowWithoutActivating));
  }

  // For merged joins the number shown is one less than the count passed, and the noun follows the
  // shown number: a count of 2 gives "1 participant", a count of 5 gives "4 participants". The
  // name passed along does not appear in that case.
  void toastTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("one joined") << int(ParticipantJoined) << "Gale" << 0 << "Gale" << " has joined.";
    QTest::newRow("two joined") << int(ParticipantsJoined) << "Gale" << 2 << "1 participant" << " have joined.";
    QTest::newRow("five joined") << int(ParticipantsJoined) << "Gale" << 5 << "4 participants" << " have joined.";
    QTest::newRow("hand raised") << int(HandRaised) << "Gale" << 0 << "Gale" << " has raised hand.";
    QTest::newRow("markup in a name stays text") << int(ParticipantJoined) << "<b>G</b>" << 0 << "<b>G</b>"
                                                 << " has joined.";
  }

  void toastTexts() {
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(int, count);
    QFETCH(QString, first);
    QFETCH(QString, second);
    ToastDialog toast(nullptr, 36);
    toast.setToastType(type, name, count, QString(), false, "7");
    QCOMPARE(text(&toast, "participant"), first);
    QCOMPARE(text(&toast, "participantStatic"), second);
    // A QLabel left at its automatic format would read "<b>G</b>" as markup and draw a bold G. As
    // text() returns the raw string either way, the format has to be checked on its own.
    QCOMPARE(child<QLabel>(&toast, "participant")->textFormat(), Qt::PlainText);
    QVERIFY(child<QTextEdit>(&toast, "chatText")->isHidden());
  }

  // The verb follows a short name; a notice the chat panel turns into
  // another (joins merged into a count, or back to one name) puts it where
  // its own text starts, never over the name or the count.
  void toastLabelPositions_data() {
    // The kinds in the first column are applied in turn to the same toast, so the two-entry rows
    // catch label positions left over from the earlier kind. The last column says whether the verb
    // sits right behind the name or at its fixed place.
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("verbFollowsName");
    QTest::newRow("short name") << QList<int>{ParticipantJoined} << "Al" << true;
    QTest::newRow("name of the label's width") << QList<int>{ParticipantJoined} << "Bartholomew Smith" << false;
    QTest::newRow("short name, then merged") << QList<int>{ParticipantJoined, ParticipantsJoined} << "Al" << false;
    QTest::newRow("raised hand, then merged") << QList<int>{HandRaised, ParticipantsJoined} << "Al" << false;
    QTest::newRow("merged, then a short name") << QList<int>{ParticipantsJoined, ParticipantJoined} << "Al" << true;
  }

  void toastLabelPositions() {
    QFETCH(QList<int>, types);
    QFETCH(QString, name);
    QFETCH(bool, verbFollowsName);
    ToastDialog toast(nullptr, 36);
    // The count is 3 for every kind, so a merged notice reads "2 participants". A single join or a
    // raised hand shows the name instead.
    for (int type : types) toast.setToastType(type, name, 3, QString(), false, "7");
    auto *first = child<QLabel>(&toast, "participant");
    auto *verb = child<QLabel>(&toast, "participantStatic");
    // Measured with the label's own font at run time, so the expected position for a short name
    // holds on machines with other fonts.
    const int textWidth = QFontMetrics(first->font()).horizontalAdvance(first->text());
    if (verbFollowsName)
      QCOMPARE(verb->x(), first->x() + textWidth);
    else
      QCOMPARE(verb->x(), 115);
    // Holds for both placements: the first text has to end at or before the start of the verb. The
    // failure message prints both texts together.
    QVERIFY2(first->x() + textWidth <= verb->x(), qPrintable(first->text() + verb->text()));
    if (types.last() == ParticipantsJoined) QCOMPARE(first->x(), 42);
    toast.show();
    // Turns each run of characters other than a to z into one hyphen, which makes the row's name
    // fit for a file name. "short name, then merged" becomes "toast-short-name-then-merged".
    const QString shot = QString("toast-%1").arg(QTest::currentDataTag()).replace(QRegularExpression("[^a-z]+"), "-");
    QVERIFY(HomeTesting::saveScreenshot(&toast, "dialogs", shot));
  }

  // The toast's height decides the height of its text area: 52 gives 14, 61 gives 30 and 70 gives
  // 40. A tab becomes four spaces. Two line breaks are kept, while with three the message is
  // joined into one line with blanks. The word "elided" is a marker for the check below, not the
  // expected text.
  void chatToastElision_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("areaHeight");
    const QString longText = QString("word ").repeated(60);
    QTest::newRow("short message, 52") << 52 << "see you\tnow" << "see you    now" << 14;
    QTest::newRow("long message, 70") << 70 << longText << "elided" << 40;
    QTest::newRow("three line breaks, 61") << 61 << "a\nb\nc\nd" << "a b c d" << 30;
    QTest::newRow("two line breaks, 61") << 61 << "a\nb\nc" << "a\nb\nc" << 30;
  }

  void chatToastElision() {
    QFETCH(int, height);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(int, areaHeight);
    ToastDialog toast(nullptr, height);
    toast.setToastType(ChatMessage, "Gale", 0, message, false, "7");
    auto *area = child<QTextEdit>(&toast, "chatText");
    QCOMPARE(area->height(), areaHeight);
    // Where the text is cut depends on the font, so the long message is checked by its form: it
    // ends in an ellipsis character and is shorter than the 300 characters passed in.
    if (shown == "elided")
      QVERIFY(area->toPlainText().endsWith(QChar(0x2026)) && area->toPlainText().size() < message.size());
    else
      QCOMPARE(area->toPlainText(), shown);
  }

  // A click on the body closes the whole stack and opens the chat with the
  // sender; an unknown kind leaves the form as built.
  void toastClickAndUnknownKind() {
    // The last two arguments of setToastType come back through the chat signal in reverse order:
    // "42" is its first argument and the flag true its second. The right click before it has to
    // leave both the toast and its stack alone.
    ToastDialog toast(nullptr, 36);
    toast.setToastType(ParticipantJoined, "Gale", 0, QString(), true, "42");
    QSignalSpy all(&toast, &ToastDialog::sig_destroyAllToasts);
    QSignalSpy chat(&toast, &ToastDialog::sig_displayChatWithMessageType);
    QTest::mouseClick(&toast, Qt::RightButton, Qt::NoModifier, QPoint(100, 30));
    QCOMPARE(all.size(), 0);
    QTest::mouseClick(&toast, Qt::LeftButton, Qt::NoModifier, QPoint(100, 30));
    QCOMPARE(all.size(), 1);
    QCOMPARE(chat.size(), 1);
    QCOMPARE(chat.at(0).at(0).toString(), QString("42"));
    QCOMPARE(chat.at(0).at(1).toBool(), true);

    // Kind 9 is not one the toast knows. It has to report kind 0 and keep staticText visible
    // instead of showing a half-filled notice.
    ToastDialog other(nullptr, 36);
    other.setToastType(9, "Gale", 0, QString(), false, QString());
    QCOMPARE(other.getToastType(), 0);
    QVERIFY(!child<QLabel>(&other, "staticText")->isHidden());
  }

  // The toast hides itself when its time is up and reports it through sig_destroyToast, but it
  // does not delete itself. That is left to the receiver of the signal, here the test.
  void toastEndsByItself() {
    auto *toast = new ToastDialog(nullptr, 36);
    toast->show();
    QSignalSpy ended(toast, &ToastDialog::sig_destroyToast);
    QVERIFY(ended.wait());
    QVERIFY(toast->isHidden());
    delete toast;
  }

  // Newest at the bottom, each above the one below; the others close up
  // when one ends, a fifth pushes the oldest out, a click closes them all.
  void toastsStackAndRestack() {
    // Raised to a minute so that no toast times out while positions are compared, since a toast
    // that ends makes the others move. The last line puts the 200 ms back for the tests that
    // follow.
    Timings::instance().chatToastMs = 60000;
    // The stack gets the function that makes its toasts, so it handles them as ChatToast and
    // leaves the concrete kind to ToastDialog::create.
    ToastStack stack(&ToastDialog::create);
    auto place = [](ChatToast *toast) { return toast->pos(); };
    ChatToast *first = stack.show(36, ParticipantJoined, "Ann", 0, QString(), false, "1");
    ChatToast *second = stack.show(52, FileReceived, "notes.txt", 0, QString(), false, "2");
    ChatToast *third = stack.show(36, HandRaised, "Bo", 0, QString(), false, "3");
    const QPoint bottom36 = ToastDialog::restingPlace(36);
    QCOMPARE(place(third), bottom36);
    // A toast's place is the resting place for its own height, moved up by the heights and gaps of
    // the toasts below it. The second lies above one toast of 36, the first above 36 and 52 with
    // two gaps.
    QCOMPARE(place(second), ToastDialog::restingPlace(52) - QPoint(0, 36 + ToastStack::kGap));
    QCOMPARE(place(first), bottom36 - QPoint(0, 36 + 52 + 2 * ToastStack::kGap));
    // Positions count from the newest at the bottom, so the oldest of three has position 3.
    QCOMPARE(first->getToastPosition(), 3);

    // Closing the middle toast takes it off the list, which runs from newest to oldest, and lets
    // the first slide down by 52 px and one gap.
    QTest::mouseClick(second->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
    QCOMPARE(stack.toasts(), QList<ChatToast *>({third, first}));
    QCOMPARE(place(first), bottom36 - QPoint(0, 36 + ToastStack::kGap));

    // Two toasts are left, so three more would make five. The stack stays at its limit and drops
    // the oldest, which is the first one shown.
    for (int i = 0; i < 3; ++i) stack.show(36, ParticipantJoined, "Cy", 0, QString(), false, "4");
    QCOMPARE(stack.toasts().size(), ToastStack::kMaxToasts);
    QVERIFY(!stack.toasts().contains(first));

    QSignalSpy chat(&stack, &ToastStack::sig_displayChatWithMessageType);
    // One click empties the stack, yet the chat signal comes once and not once per toast. The QTRY
    // form lets the event loop run in case the toasts leave after the click has returned.
    QTest::mouseClick(stack.toasts().first(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    QTRY_VERIFY(stack.toasts().isEmpty());
    QCOMPARE(chat.size(), 1);
    Timings::instance().chatToastMs = 200;
  }

  // The toast is centred on the window's frame using whole-number division. If the frame equals
  // the geometry set here, the edges are 100 and 899 across and 100 and 699 down, so x is 499 -
  // 130 = 369 and y is 399 - 41 = 358. The test does not call show() on the toast, so both its
  // place and its end follow from its construction.
  void genericToastOnTheVideoWindow() {
    QWidget video;
    video.setObjectName("VideoCallingScreen");
    video.setGeometry(100, 100, 800, 600);
    auto *toast = new GenericToastDialog(&video, "Recording", "Started");
    const QRect p = video.frameGeometry();
    QCOMPARE(toast->pos(), QPoint((p.left() + p.right()) / 2 - 261 / 2, (p.top() + p.bottom()) / 2 - 82 / 2));
    QCOMPARE(text(toast, "title"), QString("Recording"));
    QSignalSpy ended(toast, &GenericToastDialog::sig_destroyToast);
    QVERIFY(ended.wait());
  }

  // --- Billing code --------------------------------------------------------------------------------

  void billingCodeTyping_data() {
    // A refused letter leaves no message, while a digit beyond the twentieth does. The leading
    // blanks and the line break are part of the message and are compared with it.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("error");
    QTest::newRow("letters are refused") << "12ab3" << "123" << "";
    QTest::newRow("a 21st digit") << QString(21, '7') << QString(20, '7')
                                  << "  Billing code must be numeric only.\n  Max 20 characters.";
    QTest::newRow("twenty digits") << QString(20, '1') << QString(20, '1') << "";
  }

  void billingCodeTyping() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, error);
    BillingCodeDialog dialog(nullptr);
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "billingCodeEdit");
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    // A hidden error label counts as no error, whatever text it still holds.
    QCOMPARE(child<QLabel>(&dialog, "errorText")->isHidden() ? QString() : text(&dialog, "errorText"), error);
    // The banner and its two-line message read from the top.
    for (const char *label : {"errorBannerLbl", "errorText"})
      QCOMPARE(child<QLabel>(&dialog, label)->alignment(), Qt::AlignLeft | Qt::AlignTop);
  }

  void billingCodePasteBeyondTheLimit() {
    BillingCodeDialog dialog(nullptr);
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "billingCodeEdit");
    // insert() delivers all 25 digits in one change, unlike typing, where the 21st arrives alone.
    // The field keeps the first 20 and shows the banner, and the step down to 19 digits hides it
    // again.
    edit->insert(QString(25, '3'));
    QCOMPARE(edit->text(), QString(20, '3'));
    QVERIFY(!child<QLabel>(&dialog, "errorBannerLbl")->isHidden());
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(child<QLabel>(&dialog, "errorBannerLbl")->isHidden());
  }

  void billingCodeSubmit() {
    // This dialog is shown without exec(), so a refused submit can be seen in the message and in
    // the window that stays open.
    BillingCodeDialog empty(nullptr);
    empty.show();
    QTest::mouseClick(button(&empty, "submitButton"), Qt::LeftButton);
    QCOMPARE(text(&empty, "errorText"), QString("  Billing code cannot be empty."));
    QVERIFY(empty.isVisible());

    BillingCodeDialog valid(nullptr);
    // exec() blocks until the dialog ends, so the keys are queued first and sent once its event
    // loop runs. Without the queued call the test would hang there. The code is text, so the
    // leading zeros of "0042" have to survive.
    QTimer::singleShot(0, &valid, [&] {
      QTest::keyClicks(child<QLineEdit>(&valid, "billingCodeEdit"), "0042");
      QTest::keyClick(child<QLineEdit>(&valid, "billingCodeEdit"), Qt::Key_Return);
    });
    QCOMPARE(valid.exec(), 1);
    QCOMPARE(valid.getBillingCode(), QString("0042"));
  }

  // The close button and the global escape key clear the controller's
  // request flag; Esc in the dialog does not.
  void billingCodeCancel_data() {
    QTest::addColumn<int>("way");  // 0 close button, 1 global escape, 2 Esc key
    QTest::newRow("close button") << 0;
    QTest::newRow("global escape") << 1;
    QTest::newRow("Esc key") << 2;
  }

  // All three ways have to end exec() with 0, the rejected result, so that a caller can tell them
  // from a submitted code, which gives 1. The queued call picks the way out by the row's number.
  void billingCodeCancel() {
    QFETCH(int, way);
    BillingCodeDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] {
      if (way == 0) QTest::mouseClick(button(&dialog, "closeButton"), Qt::LeftButton);
      if (way == 1) emit m_conference->sig_escapeKeyPressed();
      if (way == 2) QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), 0);
  }

  // --- Quick tour and conference-call text -------------------------------------------------------

  void quickTourChoice() {
    // The setting is written before the dialog is built, because the check box takes its state
    // from it and an earlier run may have left it off.
    SettingsStores::open(SettingsStores::kUserStore)->setValue("ShowQuickTourOnStart", true);
    QuickTourDialog tour(nullptr);
    tour.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tour));
    QVERIFY(HomeTesting::saveScreenshot(&tour, "dialogs", "quick-tour"));
    auto *box = child<QCheckBox>(&tour, "showMessageOnStartCheckBox");
    QVERIFY(box->isChecked());
    QSignalSpy setting(&tour, &QuickTourDialog::sig_updateQuickTourSetting);
    QSignalSpy closeAsked(&tour, &QuickTourDialog::sig_closeQuickTourDialog);
    box->click();
    // The click on the box is stored at once, without waiting for the dialog to close. The store
    // is opened again here so that the value comes from the settings and not from the widget.
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("ShowQuickTourOnStart").toBool(), false);
    QCOMPARE(setting.size(), 1);
    pressKey(&tour, Qt::Key_Escape);
    emit m_conference->sig_escapeKeyPressed();
    QTest::mouseClick(button(&tour, "closeButton"), Qt::LeftButton);
    QCOMPARE(closeAsked.size(), 3);
    QVERIFY(tour.isVisible());  // only its owner closes it
  }

  // The host's text is shown as it was written, markup included.
  void conferenceCallTextIsPlain() {
    // Had the text been taken as HTML, toPlainText() would lose the tags and the image would be
    // looked up. Getting the same string back shows that it went in as plain text.
    CustomizeConfCall info(nullptr, "<b>Dial</b> 555\nPIN <img src=x>");
    QCOMPARE(child<QTextEdit>(&info, "textEdit")->toPlainText(), QString("<b>Dial</b> 555\nPIN <img src=x>"));
    QSignalSpy finished(&info, &QDialog::finished);
    info.show();
    emit m_conference->sig_escapeKeyPressed();
    QCOMPARE(finished.size(), 1);
  }

  // --- Confirmations ------------------------------------------------------------------------------

  void videoAccessEndsAccepted_data() {
    // Esc and the global escape key count as accepted here too, although a plain QDialog rejects
    // on Esc. The dialog only informs, so its result is 1 whichever way it is closed.
    QTest::addColumn<int>("way");
    QTest::newRow("close button") << 0;
    QTest::newRow("OK") << 1;
    QTest::newRow("Esc key") << 2;
    QTest::newRow("global escape") << 3;
  }

  void videoAccessEndsAccepted() {
    QFETCH(int, way);
    VideoAccessConfirmationDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] {
      if (way == 0) QTest::mouseClick(button(&dialog, "closeButton"), Qt::LeftButton);
      if (way == 1) QTest::mouseClick(button(&dialog, "closeButton1"), Qt::LeftButton);
      if (way == 2) QTest::keyClick(&dialog, Qt::Key_Escape);
      if (way == 3) emit m_conference->sig_escapeKeyPressed();
    });
    QCOMPARE(dialog.exec(), 1);
  }

  void privacyPolicyWithoutOwnerWindow() {
    // Without an owner window the dialog centres itself on the screen. The tolerance of 2 px in
    // total covers the rounding of odd widths and heights.
    PrivacyPolicy policy(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QVERIFY((policy.geometry().center() - screen.center()).manhattanLength() <= 2);
    QVERIFY(child<QTextEdit>(&policy, "textEdit")->toPlainText().startsWith("Privacy Policy"));
    QSignalSpy ended(&policy, &PrivacyPolicy::sig_destroyPrivacyScreen);
    policy.show();
    pressKey(&policy, Qt::Key_Escape);
    QCOMPARE(ended.size(), 1);
    QVERIFY(policy.isHidden());
  }

  // The policy's slim scroll bar: white with the purple handle, no arrows.
  void privacyPolicyScrollBarWithoutArrows() {
    PrivacyPolicy policy(nullptr);
    policy.show();
    QVERIFY(QTest::qWaitForWindowExposed(&policy));
    QScrollBar *bar = child<QTextEdit>(&policy, "textEdit")->verticalScrollBar();
    // The bar appears only after the text has been laid out and found too long for the view, so
    // its visibility is waited for before it is grabbed.
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->width(), 8);
    const QImage shown = bar->grab().toImage();
    // The colour has to match the one the dialog's style gives the handle. The loop below sets
    // lower bounds for green and blue, 77 and 128 with the tolerance of 2. White passes, and a
    // middle grey of 120 fails on blue.
    const QColor handle(86, 79, 130);
    int handleRows = 0;
    for (int y = 0; y < shown.height(); ++y) {
      handleRows += shown.pixelColor(shown.width() / 2, y) == handle;
      for (int x = 0; x < shown.width(); ++x) {
        const QColor pixel = shown.pixelColor(x, y);
        // Only white and the handle's purple (and the blend of the two at
        // the handle's edges); an arrow would be drawn darker.
        QVERIFY2(pixel.green() >= handle.green() - 2 && pixel.blue() >= handle.blue() - 2,
                 qPrintable(QString("%1 at %2, %3").arg(pixel.name()).arg(x).arg(y)));
      }
    }
    // An entirely white bar would pass the colour check above, so at least ten rows in the middle
    // column have to show the handle's exact colour.
    QVERIFY(handleRows >= 10);
    QVERIFY(HomeTesting::saveScreenshot(&policy, "dialogs", "privacy-policy"));
  }

  // --- Password recovery and the single sign-on e-mail ----------------------------------------------

  void addressTyping_data() {
    // A paste is cut at its first blank, so "ab cd" leaves "ab", and a trailing blank after an
    // address is dropped with the same kind of message. The "emptied" rows start with a letter
    // because clearing a field that is already empty changes no text and would raise no banner.
    QTest::addColumn<bool>("singleSignOn");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("banner");
    QTest::newRow("blank pasted") << false << "" << "ab cd" << "ab" << "Invalid Username";
    QTest::newRow("400 characters") << false << "" << QString(400, 'x') << QString(320, 'x')
                                    << "User Name maximum character limit exceeded [max 320 char].";
    QTest::newRow("emptied") << false << "a" << "" << "" << "Username cannot be empty";
    QTest::newRow("e-mail blank") << true << "" << "me@plix.example " << "me@plix.example"
                                  << "Invalid Email address";
    QTest::newRow("e-mail emptied") << true << "a" << "" << "" << "Email address cannot be empty";
  }

  void addressTyping() {
    QFETCH(bool, singleSignOn);
    QFETCH(QString, start);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, banner);
    // The single sign-on dialog fills its field from this setting when it is built. A leftover
    // address would mix with the row's start text.
    SettingsStores::open(SettingsStores::kUserStore)->remove("SSOUserEmail");
    std::unique_ptr<AddressRequestDialog> dialog;
    if (singleSignOn)
      dialog.reset(new SSOEmailDialog(nullptr));
    else
      dialog.reset(new ForgotDialog(nullptr));
    auto *edit = child<QLineEdit>(dialog.get(), "mailIdEdit");
    // setText() leaves the cursor at the end, so the insert that follows adds the pasted text
    // behind the start text.
    edit->setText(start);
    if (pasted.isEmpty())
      edit->clear();
    else
      edit->insert(pasted);
    QCOMPARE(edit->text(), kept);
    QCOMPARE(text(dialog.get(), "errorBannerLbl"), banner);
  }

  // The service's own message is shown only where the service itself refused, that is with a 2xx
  // answer and a message that is not empty. With 401 and 500 the "x" must not appear, and HTTP
  // status 0 stands for no answer at all.
  void recoveryAnswers_data() {
    QTest::addColumn<ServerResponse>("answer");
    QTest::addColumn<QString>("banner");
    QTest::newRow("service message") << response(200, 9, "No such account") << "No such account";
    QTest::newRow("empty message") << response(204, 3, "") << "Login Recovery Failed";
    QTest::newRow("401") << response(401, 0, "x") << "Invalid Username";
    QTest::newRow("500") << response(500, 0, "x") << "Login Recovery Failed";
    QTest::newRow("no answer with network") << response(0, 0, "") << "Login Recovery Failed";
  }

  void recoveryAnswers() {
    QFETCH(ServerResponse, answer);
    QFETCH(QString, banner);
    ForgotDialog dialog(nullptr);
    dialog.show();
    // Calls the completion slot directly, so no request is sent. Afterwards the window and the
    // address field have to be visible, or the user could not try again.
    dialog.on_passwordLinkComplete(answer);
    QCOMPARE(text(&dialog, "errorBannerLbl"), banner);
    QVERIFY(dialog.isVisible());
    QVERIFY(!child<QLineEdit>(&dialog, "mailIdEdit")->isHidden());
  }

  // A success replaces the dialog by the notice, whose end brings the
  // sign-in window back; so does the global escape key on the notice.
  void recoverySuccess() {
    ForgotDialog dialog(nullptr);
    dialog.show();
    QSignalSpy back(&dialog, &ForgotDialog::sig_showLoginWnd);
    dialog.on_passwordLinkComplete(response(200, 1, ""));
    QVERIFY(dialog.isHidden());
    auto *notice = dialog.findChild<LoginPwdRecoveryConfirmationDialog *>();
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(text(notice, "titleLbl"), QString("Reset Password Link Sent"));
    emit m_conference->sig_escapeKeyPressed();
    // One request to show the sign-in window, not two: the recovery dialog still exists behind the
    // notice but adds none of its own on the escape signal.
    QCOMPARE(back.size(), 1);
  }

  // The banner grows the window once and shrinks it back; a found provider
  // is remembered with its address.
  void singleSignOnEmail() {
    // The stored address has to appear in the field of a newly built dialog. The test then enters
    // another one, so the final check can tell the address just used from the old one.
    SettingsStores::open(SettingsStores::kUserStore)->setValue("SSOUserEmail", "me@plix.example");
    SSOEmailDialog dialog(nullptr);
    auto *edit = child<QLineEdit>(&dialog, "mailIdEdit");
    QCOMPARE(edit->text(), QString("me@plix.example"));
    const int height = dialog.height();
    dialog.showError("one");
    dialog.showError("two");
    // Two errors in a row replace each other's text and share one 40 px banner. Growing on every
    // call would give 80 here, and clearError() could not get back to the first height.
    QCOMPARE(dialog.height(), height + 40);
    dialog.clearError();
    QCOMPARE(dialog.height(), height);

    edit->setText("other@plix.example");
    IDPResponse found;
    found.identityProvider = "plix-demo-idp";
    found.response = response(200, 1, "");
    QSignalSpy page(m_conference, &PlixConference::sig_displayWebView);
    // A found provider has two results: the address in the field is stored, and the conference is
    // asked to show the sign-on page with the provider's name as the first argument.
    dialog.on_idpInfoReceivedComplete(found);
    QCOMPARE(SettingsStores::open(SettingsStores::kUserStore)->value("SSOUserEmail").toString(),
             QString("other@plix.example"));
    QCOMPARE(page.size(), 1);
    QCOMPARE(page.at(0).at(0).toString(), QString("plix-demo-idp"));
  }

  // A lookup that fails again and again shows its banner in the same room:
  // the window grows by 40 px once, and the field sits below the banner.
  void singleSignOnRetriesKeepTheSize() {
    // Holds the service's answers back while the test feeds its own, so a real one cannot arrive
    // in the middle of an attempt.
    m_control.qvstub_setGate("GetIDPInfo", 1);  // the answers are the test's
    SettingsStores::open(SettingsStores::kUserStore)->setValue("SSOUserEmail", "me@plix.example");
    SSOEmailDialog dialog(nullptr);
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, "mailIdEdit");
    const int height = dialog.height();
    const int fieldY = edit->y();
    IDPResponse unknown;
    unknown.response = response(200, 9, "No identity provider for this address");
    // Each attempt takes the banner's room away when the request starts and adds it again with the
    // error. Growing without shrinking in between would leave the window 160 px taller after the
    // fourth attempt instead of 40.
    for (int attempt = 1; attempt <= 4; ++attempt) {
      dialog.on_continueBtn_clicked();
      QVERIFY(edit->isHidden());
      QCOMPARE(dialog.height(), height);
      dialog.on_idpInfoReceivedComplete(unknown);
      QCOMPARE(text(&dialog, "errorBannerLbl"), QString("No identity provider for this address"));
      QCOMPARE(dialog.height(), height + 40);
      QCOMPARE(edit->y(), fieldY + 40);
    }
    // The spy is set up before the gate opens so that a quick answer is not missed. Waiting here
    // lets a held answer arrive while the dialog still exists.
    QSignalSpy answered(m_conference, &PlixConference::sig_idpInfoReceived);
    m_control.qvstub_setGate("GetIDPInfo", 0);
    QVERIFY(answered.wait(10000));
  }

  void addressRequestsEnd_data() {
    QTest::addColumn<bool>("singleSignOn");
    QTest::addColumn<int>("httpStatus");  // -1: no answer within the limit
    QTest::addColumn<QString>("banner");
    // Gives three outcomes for each of the two dialogs, six rows in all. Both share the text
    // "Login Recovery Failed", and -1 tells the test to delay the answer and is not sent as a
    // status.
    for (bool singleSignOn : {false, true}) {
      const char *dialog = singleSignOn ? "e-mail" : "recovery";
      QTest::addRow("%s refused", dialog) << singleSignOn << 200 << "No such account";
      QTest::addRow("%s HTTP 500", dialog) << singleSignOn << 500 << "Login Recovery Failed";
      QTest::addRow("%s unanswered", dialog) << singleSignOn << -1 << "Login Recovery Failed";
    }
  }

  // Whatever the service answers, or when it does not answer in time, the
  // dialog stops waiting, says so and can ask again; once the service
  // answers again, the next request goes through (while the unanswered
  // one is still held at the service).
  void addressRequestsEnd() {
    QFETCH(bool, singleSignOn);
    QFETCH(int, httpStatus);
    QFETCH(QString, banner);
    const char *entry = singleSignOn ? "GetIDPInfo" : "RecoverPasswordfromUsername";
    // The dialog gives up after 2 seconds while the service holds the request for 7, so the limit
    // is reached long before the answer. Both values are set before the dialog sends anything.
    Timings::instance().signInAnswerTimeoutMs = 2000;
    const int heldMs = 7000;
    QElapsedTimer sinceRequest;
    sinceRequest.start();
    if (httpStatus < 0)
      m_control.qvstub_setDelay(entry, heldMs);
    else
      m_control.qvstub_scriptAnswer(entry, httpStatus, 0, "No such account");
    std::unique_ptr<AddressRequestDialog> dialog;
    if (singleSignOn)
      dialog.reset(new SSOEmailDialog(nullptr));
    else
      dialog.reset(new ForgotDialog(nullptr));
    dialog->show();
    auto *edit = child<QLineEdit>(dialog.get(), "mailIdEdit");
    edit->setText(ControllerTesting::kDemoUser);
    QPushButton *submit = button(dialog.get(), singleSignOn ? "continueBtn" : "submitBtn");
    QTest::mouseClick(submit, Qt::LeftButton);
    QVERIFY(edit->isHidden());
    // The field is hidden while the dialog waits, so its return marks the end of the waiting. The
    // checks that follow cover the rest of that state: banner shown, animation gone, button back.
    QTRY_VERIFY_WITH_TIMEOUT(!edit->isHidden(), 10000);
    QCOMPARE(text(dialog.get(), "errorBannerLbl"), banner);
    QVERIFY(!child<QLabel>(dialog.get(), "errorBannerLbl")->isHidden());
    QVERIFY(child<QWidget>(dialog.get(), "preloaderAnimation")->isHidden());
    QVERIFY(submit->isVisible());

    // From here on new requests are answered without delay. In the unanswered rows the first
    // request is still held, so the dialog has two under way and must follow the newer one.
    m_control.qvstub_setDelay(entry, 0);
    QSignalSpy page(m_conference, &PlixConference::sig_displayWebView);
    edit->setText(ControllerTesting::kDemoUser);
    QTest::mouseClick(submit, Qt::LeftButton);
    // Success looks different in the two dialogs: single sign-on asks for the web page, recovery
    // opens its notice. Both hide the dialog afterwards.
    if (singleSignOn)
      QTRY_COMPARE_WITH_TIMEOUT(page.size(), 1, 10000);
    else
      QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<LoginPwdRecoveryConfirmationDialog *>(), 10000);
    QTRY_VERIFY(dialog->isHidden());
    // The held request ends; its late answer changes nothing.
    if (httpStatus < 0) QTest::qWait(qMax(0, heldMs + 500 - int(sinceRequest.elapsed())));
    // Two clicks, two calls: the dialog does not repeat a request by itself after a timeout or an
    // error.
    QCOMPARE(m_control.calls(entry).size(), 2);
    // A newly made Timings object carries the default limit, so the default does not have to be
    // repeated here. Clearing the journal lets the next row count its calls from zero.
    Timings::instance().signInAnswerTimeoutMs = Timings().signInAnswerTimeoutMs;
    m_control.qvstub_clearJournal();
  }

  void longPastes_data() {
    QTest::addColumn<QString>("field");  // recovery, e-mail or billing code
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("cursor");  // where the paste goes
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    const QString longName = "User Name maximum character limit exceeded [max 320 char].";
    const QString longAddress = "Email address maximum character limit exceeded [max 320 char].";
    const QString longCode = "  Billing code must be numeric only.\n  Max 20 characters.";
    // 32767 is the length a QLineEdit accepts unless told otherwise, so the longest row is the
    // most such a field can take in. In the rows with a blank the text is cut to "ab", yet the
    // message is still the one about the length.
    for (int length : {400, 20000, 32767}) {
      QTest::addRow("%d characters, recovery", length)
          << "recovery" << "" << 0 << QString(length, 'x') << QString(320, 'x') << longName;
      QTest::addRow("%d characters with a blank, recovery", length)
          << "recovery" << "" << 0 << "ab " + QString(length - 3, 'x') << "ab" << longName;
      QTest::addRow("%d characters, e-mail", length)
          << "e-mail" << "" << 0 << QString(length, 'm') << QString(320, 'm') << longAddress;
      QTest::addRow("%d digits, billing code", length)
          << "billing" << "" << 0 << QString(length, '7') << QString(20, '7') << longCode;
    }
    // What stays after the cursor stays; the characters before it go.
    QTest::newRow("inside an address") << "e-mail" << "me@plix.example" << 2 << QString(20000, 'z')
                                       << "me" + QString(305, 'z') + "@plix.example" << longAddress;
    // The same rule for the code: two of the 20 places are taken, so 18 nines fit between the 1
    // and the 2.
    QTest::newRow("inside a code") << "billing" << "12" << 1 << QString(20000, '9') << "1" + QString(18, '9') + "2"
                                   << longCode;
  }

  // A long paste into a limited field keeps what the field keeps, with the
  // field's message, in one more change of the text: at once, whatever
  // its length.
  void longPastes() {
    QFETCH(QString, field);
    QFETCH(QString, start);
    QFETCH(int, cursor);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    SettingsStores::open(SettingsStores::kUserStore)->remove("SSOUserEmail");
    // Held as a plain QDialog because the billing dialog is tested along with the two address
    // dialogs. The field and the message label are therefore chosen by name further down.
    std::unique_ptr<QDialog> dialog;
    if (field == "recovery")
      dialog.reset(new ForgotDialog(nullptr));
    else if (field == "e-mail")
      dialog.reset(new SSOEmailDialog(nullptr));
    else
      dialog.reset(new BillingCodeDialog(nullptr));
    dialog->show();
    auto *edit = child<QLineEdit>(dialog.get(), field == "billing" ? "billingCodeEdit" : "mailIdEdit");
    edit->setText(start);
    edit->setFocus();
    // Comes after setText(), which moves the cursor to the end. The spy is created later still, so
    // the start text does not count as a change.
    edit->setCursorPosition(cursor);
    QSignalSpy changes(edit, &QLineEdit::textChanged);
    QApplication::clipboard()->setText(pasted);
    edit->paste();
    QCOMPARE(edit->text(), kept);
    // One change is the paste itself and the other its correction. Taking the surplus off
    // character by character would send thousands of signals for the longer rows and repeat the
    // field's checks for each of them.
    QCOMPARE(changes.count(), 2);
    QCOMPARE(text(dialog.get(), field == "billing" ? "errorText" : "errorBannerLbl"), message);
  }

  // The cookie's value may hold "=" itself. "CompanyName=Plix=Demo=x" gives "Plix", and
  // "CompanyName==Plix" gives an empty name, which still counts as the company cookie. A cookie
  // without a domain is accepted, a leading dot before the page's host is too, and another host is
  // refused.
  void singleSignOnCompany_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("company");  // null: not the company cookie
    QTest::newRow("the company") << QByteArray("CompanyName") << QByteArray("Plix Demo Company") << ""
                                 << "Plix Demo Company";
    QTest::newRow("up to a second =") << QByteArray("CompanyName") << QByteArray("Plix=Demo=x") << "" << "Plix";
    QTest::newRow("empty before a second =") << QByteArray("CompanyName") << QByteArray("=Plix") << "" << "";
    QTest::newRow("the page's own host") << QByteArray("CompanyName") << QByteArray("Plix") << ".sso.plix.example"
                                         << "Plix";
    QTest::newRow("another cookie") << QByteArray("Company") << QByteArray("Plix") << "" << QString();
    QTest::newRow("another host") << QByteArray("CompanyName") << QByteArray("Plix") << "other.example" << QString();
  }

  // The company a sign-on page names in its "CompanyName" cookie: the text
  // between the first and the second "=" of the cookie, or to its end.
  void singleSignOnCompany() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, domain);
    QFETCH(QString, company);
    QNetworkCookie cookie(name, value);
    cookie.setDomain(domain);
    const QString found = WebViewSSOWin::companyFromCookie(cookie, "sso.plix.example");
    QCOMPARE(found, company);
    // Qt treats a null and an empty string as equal, so the comparison above cannot tell "no
    // company cookie" from "a cookie with an empty name". This line does.
    QCOMPARE(found.isNull(), company.isNull());
  }

  // The field's background lights up under the pointer, over the edit or
  // around it, and stays red while an error shows.
  void addressFieldLook_data() {
    // Four cases for each of the two dialogs. The label with the background picture reacts to the
    // pointer just as the edit on top of it does, and an error takes precedence over the pointer.
    QTest::addColumn<bool>("singleSignOn");
    QTest::addColumn<QString>("entered");  // the widget the pointer entered; empty: none
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("image");
    for (bool singleSignOn : {false, true}) {
      const char *dialog = singleSignOn ? "e-mail" : "recovery";
      QTest::addRow("%s at rest", dialog) << singleSignOn << "" << false << "username_input_default.png";
      QTest::addRow("%s pointer on the edit", dialog) << singleSignOn << "mailIdEdit" << false
                                                      << "username_input_focus.png";
      QTest::addRow("%s pointer around the edit", dialog)
          << singleSignOn << "mailIDBGImgLbl" << false << "username_input_focus.png";
      QTest::addRow("%s error under the pointer", dialog)
          << singleSignOn << "mailIdEdit" << true << "username_input_error.png";
    }
  }

  void addressFieldLook() {
    QFETCH(bool, singleSignOn);
    QFETCH(QString, entered);
    QFETCH(bool, error);
    QFETCH(QString, image);
    std::unique_ptr<AddressRequestDialog> dialog;
    if (singleSignOn)
      dialog.reset(new SSOEmailDialog(nullptr));
    else
      dialog.reset(new ForgotDialog(nullptr));
    dialog->show();
    auto *background = child<QLabel>(dialog.get(), "mailIDBGImgLbl");
    // Compares the picture itself, not a file name, which the label does not keep. The file is
    // converted to the pixmap's format first, because the comparison of two images takes their
    // formats into account.
    auto shows = [background](const QString &name) {
      return background->pixmap() &&
             background->pixmap()->toImage() == QImage(":/Images/images/" + name).convertToFormat(
                                                    background->pixmap()->toImage().format());
    };
    QVERIFY(shows("username_input_default.png"));
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QWidget *target = entered.isEmpty() ? nullptr : child<QWidget>(dialog.get(), entered.toLatin1());
    // The enter event is sent by hand, so the outcome does not depend on where the real pointer
    // is. The error follows it on purpose: red has to replace the lit-up picture.
    if (target) QCoreApplication::sendEvent(target, &enter);
    if (error) dialog->showError("Invalid Email address");
    QVERIFY2(shows(image), qPrintable(image));
    // The row at rest has no widget to leave and is finished here.
    if (!target) return;
    // The error is cleared first and the pointer leaves second. After both, nothing is left to
    // hold the red or the lit-up picture, so the default has to return.
    if (error) dialog->clearError();
    QCoreApplication::sendEvent(target, &leave);
    QVERIFY(shows("username_input_default.png"));
  }
};

// Supplies main() with a QApplication, which the widgets need. The class is declared in this
// source file, so its moc output has to be included below it.
QTEST_MAIN(HomeDialogsTest)
#include "tst_homedialogs.moc"
