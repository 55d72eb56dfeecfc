/*
 * Checks that the pictures and fonts the windows ask for are really there and usable. The image
 * tests decode each listed picture through ProgramLook::imagePath and look at its size, its frames
 * and its pixels. A second path starts from the other end: it builds alerts in many layouts, takes
 * the image paths out of their buttons' style sheets and looks each one up, so a name missing from
 * the table is still caught there. The last test asks for Arial names and compares the result with
 * Liberation Sans. ProgramLook::install() has to run before all of them.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "home/alertdialog.h"
#include "home/programlook.h"

namespace {

// Every image the windows name, at the size they show it.
const QVector<QPair<QString, QSize>> kImages = {
    // The alert box.
    {"ok_default.png", {160, 46}},
    {"ok_hover.png", {160, 46}},
    {"cancel.png", {160, 46}},
    {"cancel_hover.png", {160, 46}},
    {"close.png", {16, 16}},
    {"close_hover.png", {16, 16}},
    {"ic_info.png", {51, 51}},
    {"ic_warning.png", {51, 51}},
    {"ic_connection_error.png", {51, 51}},
    {"ic_presenter_return_alert.png", {51, 51}},
    {"ic_presenting_alert.png", {51, 51}},
    {"ic_presenter_alert.png", {51, 51}},
    {"yes.png", {115, 42}},
    {"yes_hover.png", {115, 42}},
    {"yes_pressed.png", {115, 42}},
    {"no.png", {114, 44}},
    {"no_hover.png", {114, 44}},
    {"no_pressed.png", {114, 44}},
    {"saveclose.png", {160, 46}},
    {"saveclose_hover.png", {160, 46}},
    {"saveclose_pressed.png", {160, 46}},
    {"cancelclose.png", {179, 40}},
    {"cancelclose_hover.png", {179, 40}},
    {"cancelclose_pressed.png", {179, 40}},
    {"continue_com_audio_video.png", {344, 40}},
    {"continue_com_audio_video_hover.png", {344, 40}},
    {"continue_com_audio_video_pressed.png", {344, 40}},
    {"continue_com_audio.png", {280, 40}},
    {"continue_com_audio_hover.png", {280, 40}},
    {"continue_com_audio_pressed.png", {280, 40}},
    {"continue_video.png", {280, 40}},
    {"continue_video_hover.png", {280, 40}},
    {"continue_video_pressed.png", {280, 40}},
    {"switch_phone_dialin.png", {280, 40}},
    {"switch_phone_dialin_hover.png", {280, 40}},
    {"switch_phone_dialin_pressed.png", {280, 40}},
    {"try_connect.png", {280, 40}},
    {"try_connect_hover.png", {280, 40}},
    {"try_connect_pressed.png", {280, 40}},
    {"visit_av_settings.png", {280, 40}},
    {"visit_av_settings_hover.png", {280, 40}},
    {"visit_av_settings_pressed.png", {280, 40}},
    {"preloader_white_big.gif", {128, 30}},
    // The home bar.
    {"plixconference-256x256.png", {256, 256}},
    {"logo_bar.png", {102, 18}},
    {"ic_setting.png", {26, 22}},
    {"ic_setting_hover.png", {26, 22}},
    {"ic_setting_press.png", {26, 22}},
    {"ic_minimalize.png", {26, 22}},
    {"ic_minimalize_hover.png", {26, 22}},
    {"ic_minimalize_press.png", {26, 22}},
    {"ic_close.png", {26, 22}},
    {"ic_close_hover.png", {26, 22}},
    {"dot_disconnect.png", {12, 12}},
    {"ic_nav_invite.png", {24, 16}},
    {"bt_play.png", {56, 42}},
    {"bt_play_hover.png", {56, 42}},
    {"bt_play_press.png", {56, 42}},
    {"phone_audio.png", {54, 42}},
    {"phone_audio_hover.png", {54, 42}},
    {"phone_audio_press.png", {54, 42}},
    {"bt_video.png", {54, 42}},
    {"bt_video_hover.png", {54, 42}},
    {"bt_video_press.png", {54, 42}},
    {"bt_record_off.png", {54, 42}},
    {"bt_record_off_hover.png", {54, 42}},
    {"bt_record_off_press.png", {54, 42}},
    {"rec_off_disabled.png", {54, 42}},
    {"bt_chat.png", {60, 42}},
    {"bt_chat_hover.png", {60, 42}},
    {"bt_chat_press.png", {60, 42}},
    // The sign-in dialog.
    {"ic_close_login.png", {20, 20}},
    {"ic_close_hover_login.png", {20, 20}},
    {"ic_close_press_login.png", {20, 20}},
    {"signin_input.png", {380, 46}},
    {"signin_input_error.png", {380, 46}},
    {"ic_login.png", {24, 24}},
    {"ic_pass.png", {24, 24}},
    {"ic_tick.png", {18, 18}},
    {"ic_tick_hover.png", {18, 18}},
    {"ic_tick_press.png", {18, 18}},
    {"cancel_default.png", {160, 46}},
    {"cancel_hover1.png", {160, 46}},
    {"SignIn.png", {160, 46}},
    {"SignIn_hover.png", {160, 46}},
    {"SignIn_pressed.png", {160, 46}},
    // The update offer.
    {"update_now_default.png", {160, 47}},
    {"update_now_hover.png", {160, 47}},
    {"update_now_pressed.png", {160, 47}},
    {"update_later_default.png", {160, 47}},
    {"update_later_hover.png", {160, 47}},
    {"update_later_pressed.png", {160, 47}},
    // The proxy sign-in.
    {"login_default.png", {160, 46}},
    {"login_hover.png", {160, 46}},
    {"username_input_default.png", {470, 50}},
    {"username_input_focus.png", {470, 50}},
    {"username_input_error.png", {470, 50}},
    {"password_input_default.png", {470, 50}},
    {"password_input_focus.png", {470, 50}},
    {"password_input_error.png", {470, 50}},
    {"ic_validation_error.png", {20, 20}},
};

// True at the first pixel that is not fully transparent. The conversion gives each format an alpha
// channel; a picture without one comes out opaque and passes at its first pixel. A null image has
// no rows and gives false.
bool hasVisiblePixel(const QImage &image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y)
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(argb.pixel(x, y)) != 0) return true;
  return false;
}

// The alert in every layout, for the images its style sheets name.
QVector<AlertDialog *> alertsInEveryLayout(QObject *owner) {
  // The alerts are top-level widgets, and a plain QObject cannot be a widget's parent, so their
  // lifetime is tied to the owner by its destroyed signal instead. They are deleted later, from
  // the event loop, and the returned pointers must not be used once the owner is gone.
  QVector<AlertDialog *> alerts;
  auto add = [&](AlertDialog *alert) {
    QObject::connect(owner, &QObject::destroyed, alert, &QObject::deleteLater);
    alerts.append(alert);
    return alert;
  };
  // Types 0 to 5 are cast straight to AlertImageType, so a type added to the enum is not covered
  // until this bound grows.
  for (int type = 0; type < 6; ++type) add(new AlertDialog(nullptr))->setDisplayImage(AlertImageType(type));
  add(new AlertDialog(nullptr))->setYesNoLayout();
  add(new AlertDialog(nullptr))->setSaveCancelLayout();
  add(new AlertDialog(nullptr, 216, 342))->setUpdateResultLayout();
  // Three modes, two attempt counts and three media pairs make 18 alerts, 27 with the nine above.
  // The pair with neither audio nor video is left out.
  for (int mode = 1; mode <= 3; ++mode)
    for (int attempts : {1, 3})
      for (auto media : {QPair<bool, bool>{true, true}, {true, false}, {false, true}})
        add(new AlertDialog(nullptr, 200, 450))
            ->setCallFailureLayout(CallFailureLayout(mode), attempts, media.first, media.second);
  return alerts;
}

}  // namespace

class TestProgramLook : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void images_data();
  void images();
  void marksStandOutOfTheirDisc_data();
  void marksStandOutOfTheirDisc();
  void alertStylesNameOnlyExistingImages();
  void arialNames_data();
  void arialNames();
};

void TestProgramLook::initTestCase() { ProgramLook::install(); }

void TestProgramLook::images_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QSize>("size");
  // The file name doubles as the row name, so a failure tells which picture is wrong and one row
  // can be run alone.
  for (const auto &image : kImages) QTest::newRow(qPrintable(image.first)) << image.first << image.second;
}

void TestProgramLook::images() {
  QFETCH(QString, name);
  QFETCH(QSize, size);
  // A still picture gives one frame and then canRead() turns false, while an animation gives its
  // frames one after another, each held to the full size. A missing or unreadable file never
  // enters the loop, so it is caught by the frame count, with the reader's error as the message.
  QImageReader reader(ProgramLook::imagePath(name));
  int frames = 0;
  QImage frame;
  while (reader.canRead() && reader.read(&frame)) {
    QCOMPARE(frame.size(), size);
    QVERIFY2(hasVisiblePixel(frame), "an empty picture");
    ++frames;
  }
  QVERIFY2(frames > 0, qPrintable(reader.errorString()));
  // The busy animation turns; the others are still pictures.
  QCOMPARE(frames > 1, name.endsWith(".gif"));
}

void TestProgramLook::marksStandOutOfTheirDisc_data() {
  QTest::addColumn<QString>("name");
  for (const char *name : {"ic-alert-msg.png", "ic_validation_error.png", "ic_validation_error1.png", "ic_warning_small.png"})
    QTest::newRow(name) << name;
}

// The exclamation mark of a warning disc is drawn in another colour than
// the disc, or the picture is a plain dot.
void TestProgramLook::marksStandOutOfTheirDisc() {
  QFETCH(QString, name);
  const QImage image = QImage(ProgramLook::imagePath(name)).convertToFormat(QImage::Format_ARGB32);
  QVERIFY(!image.isNull());
  // Two sample points, scaled to the picture: for one of 20 x 20 the disc is read at (4, 10), left
  // of the middle, and the mark at (10, 8), a little above it. A redrawn picture must keep its
  // disc and mark under these points.
  const QRgb disc = image.pixel(image.width() / 5, image.height() / 2);
  const QRgb mark = image.pixel(image.width() / 2, image.height() * 2 / 5);
  // Opacity comes first, because a transparent pixel would differ from the disc's colour and pass
  // the next check without any mark being drawn.
  QVERIFY2(qAlpha(disc) == 255 && qAlpha(mark) == 255, "the disc or its mark is not opaque where it should be");
  QVERIFY2(disc != mark, qPrintable(QString("mark and disc alike: #%1").arg(disc, 8, 16, QChar('0'))));
}

void TestProgramLook::alertStylesNameOnlyExistingImages() {
  QObject owner;
  // The group captures the resource path without the brackets: url(:/Images/images/no.png) gives
  // :/Images/images/no.png, which QFile can look up as it stands.
  static const QRegularExpression url("url\\((:/Images/images/[^)]+)\\)");
  int named = 0;
  for (AlertDialog *alert : alertsInEveryLayout(&owner)) {
    for (QPushButton *button : alert->findChildren<QPushButton *>()) {
      for (auto it = url.globalMatch(button->styleSheet()); it.hasNext(); ++named) {
        const QString path = it.next().captured(1);
        QVERIFY2(QFile::exists(path), qPrintable(path));
      }
    }
  }
  // Without this the test would pass on finding nothing, for instance if the style sheets wrote
  // their paths in a form the pattern does not match.
  QVERIFY(named > 0);
}

void TestProgramLook::arialNames_data() {
  QTest::addColumn<QString>("family");
  QTest::newRow("Arial") << "Arial";
  QTest::newRow("ArialMT") << "ArialMT";
}

void TestProgramLook::arialNames() {
  QFETCH(QString, family);
  if (QFontDatabase().families().contains(family)) QSKIP("a real font of this name is installed");
  QLabel asking("Participants joined the meeting");
  asking.setFont(ProgramLook::pixelFont(family, 15));
  QLabel standIn(asking.text());
  standIn.setFont(ProgramLook::pixelFont("Liberation Sans", 15));
  // QFontInfo tells the font actually matched, whereas QFont::family() would just repeat the name
  // asked for.
  QCOMPARE(QFontInfo(asking.font()).family(), QString("Liberation Sans"));
  const QFontMetrics metrics(asking.font());
  const QFontMetrics expected(standIn.font());
  QCOMPARE(metrics.horizontalAdvance(asking.text()), expected.horizontalAdvance(asking.text()));
  QCOMPARE(metrics.height(), expected.height());
  // The size hint follows from the font, so equal hints show that a label laid out under the Arial
  // name takes the same room.
  QCOMPARE(asking.sizeHint(), standIn.sizeHint());
}

QTEST_MAIN(TestProgramLook)
#include "tst_programlook.moc"
