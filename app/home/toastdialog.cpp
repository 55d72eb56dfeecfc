/*
 * Shows one notice window whose labels are all built up front and then hidden, shown and refilled
 * for the kind of notice. The constructor lays out the form, detaches the window from its parent,
 * places it and starts the timer; setToastType() then fills it and may be called again to turn it
 * into another kind. Timeout, close button and closeToast() meet in end(), while a left click asks
 * for the whole stack to go and for the chat to open.
 */
#include "home/toastdialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include "home/framelessdialog.h"
#include "home/programlook.h"
#include "shell/timings.h"
#include "shell/utilities.h"
#include "shell/writelog.h"

namespace {

const int kFormWidth = 232;
// Where the form puts the verb of a join notice; a short name pulls it left.
const int kVerbX = 115;
// Where the count of a merged join notice starts.
const int kCountX = 42;
// A total for text that wraps, not the width of one line: in the 180 px wide text area, 495 px is
// a little under three lines.
const int kElidedMessageWidth = 495;
const char kInkStyle[] = "QLabel {color: rgb(86,79,130);}";
// The dot in ".QFrame" limits the rule to QFrame itself; derived classes such as QLabel do not
// match.
const char kToastPanelStyle[] =
    ".QFrame{background-color: rgb(243,243,243); border: 2px solid rgb(243,243,243); border-radius: 3px;}";

// The background is a complete CSS value such as "url(...)" without a closing semicolon, which is
// added here.
QString imageStyle(const QString &background) {
  return "QLabel {background-image: " + background +
         ";background-repeat: no-repeat;background-position: center center;}";
}

QString resourceImage(const char *name) { return "url(:/Images/images/" + QString(name) + ")"; }

QFont arialMT(int pixels, bool bold, bool italic) {
  QFont f = ProgramLook::pixelFont("ArialMT", pixels);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// Shortened at the right with an ellipsis to the label's width minus 2 px.
QString elided(const QLabel *label, const QString &text) {
  // Measures with the label's present font and width, so both must be set before this is called.
  return QFontMetrics(label->font()).elidedText(text, Qt::ElideRight, label->width() - 2);
}

}  // namespace

ToastDialog::ToastDialog(QWidget *parent, int height) : ChatToast(parent), m_height(height) {
  ProgramLook::loadImages();
  buildForm();
  setAttribute(Qt::WA_ShowWithoutActivating);
  // A notice never takes the keyboard from what the user is typing into.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  // Makes the toast a window without a parent while keeping the flags just set. No parent will
  // delete it, so its creator has to.
  setParent(nullptr, windowFlags());

  auto *frame = new QFrame(this);
  // The panel has the notice's height while the window stays 70 px high. For a join notice of 36
  // px, the lower 34 px show nothing because the window background is translucent.
  frame->setGeometry(0, 0, width(), height);
  // Created after the labels, the panel would otherwise cover them.
  frame->lower();
  frame->setStyleSheet(kToastPanelStyle);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_AlwaysShowToolTips);

  staticText->setFont(ProgramLook::pixelFont("Arial", 12));
  QFont italic = ProgramLook::pixelFont("Arial", 9);
  italic.setItalic(true);
  chatText->setFont(italic);
  QFont bold = ProgramLook::pixelFont("Arial", 12);
  bold.setBold(true);
  participantName->setFont(bold);

  move(restingPlace(height));

  timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &ToastDialog::update);
  timer->start(Timings::instance().chatToastMs);
}

QPoint ToastDialog::restingPlace(int height) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // QRect's right() and bottom() are the last pixels inside. For an available area of 1920 x 1040
  // at 0,0 and a height of 36, x is 1919 - 232 - 17 = 1670 and y is 1039 - 36 - 11 = 992. The
  // panel's height counts, not the window's 70 px.
  return QPoint(area.right() - kFormWidth - 17, area.bottom() - height - 11);
}

void ToastDialog::buildForm() {
  setObjectName("ToastDialog");
  setWindowTitle("Dialog");
  resize(kFormWidth, 70);
  setMouseTracking(true);
  const QString ink = "color:rgb(86,79,130);";
  staticText = DialogForm::label(this, "staticText", QRect(43, 12, 33, 12), "From:", 0, QString());
  staticText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  participantName = DialogForm::label(this, "participantName", QRect(80, 12, 151, 12), QString(), 0, ink);
  participantName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  chatImage = DialogForm::label(this, "chatImage", QRect(16, 20, 16, 16), QString(), 0, QString());
  participant = DialogForm::label(this, "participant", QRect(44, 12, 70, 12), QString(), 0, ink);
  participant->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  participantStatic = DialogForm::label(this, "participantStatic", QRect(kVerbX, 12, 109, 12), " has joined.", 0, ink);
  participantStatic->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  closeButton = DialogForm::button(this, "closeButton", QRect(210, 10, 10, 10), QString(), Qt::NoFocus);
  closeButton->setStyleSheet(
      "QPushButton {border: none;background-image: url(:/Images/images/ic_close_toast.png);"
      "background-repeat: no-repeat;background-position: center center;}"
      "QToolTip{background:white;color:black;}"
      "QPushButton:hover{background-image: url(:/Images/images/ic_close_toast.png);}");
  connect(closeButton, &QPushButton::released, this, &ToastDialog::on_closeButton_released);
  fileNameTitle = DialogForm::label(this, "fileNameTitle", QRect(43, 12, 154, 12), QString(), 0, QString());
  fileNameText = DialogForm::label(this, "fileNameText", QRect(43, 28, 175, 12), QString(), 0, QString());

  chatText = new QTextEdit(this);
  chatText->setObjectName("chatText");
  chatText->setGeometry(38, 26, 180, 30);
  chatText->setReadOnly(true);
  chatText->setAcceptRichText(false);
  chatText->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  chatText->setFocusPolicy(Qt::NoFocus);
  chatText->setFrameShape(QFrame::NoFrame);
  chatText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chatText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chatText->setStyleSheet("background:transparent;");
  chatText->setMouseTracking(true);
  chatText->setTabStopDistance(4);
  chatText->viewport()->setCursor(Qt::BlankCursor);
}

// The meaning of the arguments depends on the type: name is the file name for a file, count
// matters just for merged joins, and text just for chat messages. An unknown type leaves the
// display and m_type as they were, though the sender and the private flag are already replaced.
void ToastDialog::setToastType(int type, const QString &name, int count, const QString &text, bool isPrivate,
                               const QString &senderId) {
  TRACE_LOG(LOG_SEVERITY_INFO, "setToastType [%d %s %d]", type, name.toUtf8().constData(), count);
  m_senderId = senderId;
  m_private = isPrivate;
  switch (type) {
    case ParticipantJoined:
    case HandRaised: {
      const bool hand = type == HandRaised;
      showJoined(resourceImage(hand ? "hand_raise_1.png" : "ic_participants_toast.png"),
                 hand ? QSize(18, 20) : QSize(13, 17), hand ? " has raised hand." : " has joined.");
      // Set after showJoined(), which gives the label the font that the shortening measures with.
      participant->setText(elided(participant, name));
      const int nameWidth = QFontMetrics(participant->font()).horizontalAdvance(name);
      // Closes the gap after a short name: with the label at x 44 and a name 40 px wide, the verb
      // moves from 115 to 84. A name that fills the label leaves the verb in place.
      if (nameWidth < participant->width())
        participantStatic->move(participant->x() + nameWidth, participantStatic->y());
      break;
    }
    case ParticipantsJoined:
      showJoined(resourceImage("ic_participants_toast.png"), QSize(13, 17), " have joined.");
      // One is taken off the count: 3 gives "2 participants" and 2 gives "1 participant".
      participant->setText(QString::number(count - 1) + (count <= 2 ? " participant" : " participants"));
      participant->move(kCountX, participant->y());
      break;
    case ChatMessage:
      showChatMessage(name, text);
      break;
    case FileReceived:
      showFile(name);
      break;
    default:
      return;
  }
  m_type = type;
}

void ToastDialog::setImage(const QString &background, const QSize &size) {
  chatImage->setStyleSheet(imageStyle(background));
  // Keeps the column but lifts the picture to y 8, so that the 20 px high hand ends at 28, inside
  // a 36 px panel.
  chatImage->setGeometry(chatImage->x(), 8, size.width(), size.height());
}

// Prepares the part that joins and raised hands share. The caller sets the participant text
// afterwards, since it depends on the font chosen here.
void ToastDialog::showJoined(const QString &image, const QSize &imageSize, const QString &verb) {
  chatText->clear();
  for (QWidget *widget : std::initializer_list<QWidget *>{chatText, staticText, participantName, fileNameTitle,
                                                          fileNameText})
    widget->hide();
  participant->show();
  participantStatic->show();
  setImage(image, imageSize);
  for (QLabel *label : {participant, participantStatic}) label->setStyleSheet(kInkStyle);
  participant->setFont(arialMT(9, true, false));
  participantStatic->setFont(arialMT(9, false, false));
  participant->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A notice turned into another (the chat panel merges joins) starts from
  // the verb's own place; a short name then pulls it left again.
  participantStatic->move(kVerbX, participantStatic->y());
  participantStatic->setText(verb);
}

void ToastDialog::showChatMessage(const QString &name, const QString &text) {
  for (QWidget *widget : std::initializer_list<QWidget *>{participant, participantStatic, fileNameTitle, fileNameText})
    widget->hide();
  participantName->show();
  staticText->show();
  chatText->show();
  chatImage->setStyleSheet(imageStyle(resourceImage("ic_chat_toast.png")));
  staticText->setFont(arialMT(9, false, false));
  staticText->setStyleSheet(kInkStyle);
  chatText->setFont(arialMT(9, false, true));
  chatText->setAlignment(Qt::AlignTop);
  // Set before the text, because setPlainText() uses the current character format.
  chatText->setTextColor(QColor(86, 79, 130));
  // The text area follows the panel: a height of 52 gives 14 px, 61 gives 30 and 70 gives 40.
  const int areaHeight = m_height <= 52 ? 14 : m_height <= 61 ? 30 : 40;
  chatText->resize(chatText->width(), areaHeight);
  QString message = text;
  message.replace('\t', "    ");
  // Tall panels, and messages of four or more lines, are joined into one run of text and cut to
  // the total width. "a\nb\nc\nd" has three breaks and becomes "a b c d"; "a\nb" in a 61 px panel
  // keeps its two lines.
  if (m_height > 61 || message.count('\n') >= 3) {
    QString oneLine = message;
    oneLine.replace('\n', ' ');
    message = QFontMetrics(chatText->font()).elidedText(oneLine, Qt::ElideRight, kElidedMessageWidth);
  }
  chatText->setPlainText(message);
  participantName->setText(elided(participantName, name));
}

void ToastDialog::showFile(const QString &fileName) {
  for (QWidget *widget :
       std::initializer_list<QWidget *>{participant, participantStatic, participantName, chatText, staticText})
    widget->hide();
  fileNameTitle->show();
  fileNameText->show();
  fileNameTitle->setFont(arialMT(9, true, false));
  fileNameTitle->setStyleSheet(kInkStyle);
  fileNameTitle->setText("New file received.");
  fileNameText->setFont(arialMT(9, false, true));
  fileNameText->setStyleSheet(kInkStyle);
  fileNameText->setText(elided(fileNameText, fileName));
  TRACE_LOG(LOG_SEVERITY_INFO, "File Name[%s]", fileName.toUtf8().constData());
  QString icon = Utilities::getInstance()->getIconStyleFromExtension(fileName, true);
  // imageStyle() adds its own semicolon, so one at the end of the icon's value is dropped first.
  if (icon.endsWith(';')) icon.chop(1);
  chatImage->setStyleSheet(imageStyle(icon));
}

// The timer repeats, so it is stopped before anything else. Receivers of the signal must not
// delete the toast on the spot, because close() still runs on it; deleteLater() is fine.
void ToastDialog::end() {
  timer->stop();
  emit sig_destroyToast();
  close();
}

void ToastDialog::closeToast() {
  TRACE_LOG(LOG_SEVERITY_INFO, "closeToast");
  end();
}

// Hides QWidget::update(): called on a ToastDialog, it ends the notice instead of asking for a
// repaint.
void ToastDialog::update() { end(); }

void ToastDialog::on_closeButton_released() {
  TRACE_LOG(LOG_SEVERITY_INFO, "on_closeButton_released");
  end();
}

void ToastDialog::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  timer->stop();
  // The stack goes before the chat is asked for. The sender is read after this signal, so here too
  // receivers have to defer the deletion.
  emit sig_destroyAllToasts();
  emit sig_displayChatWithMessageType(m_senderId, m_private);
  event->accept();
}
