// How long the chat view takes to lay out and draw one received message
// row, by the size of the message: a short line as the baseline, a message
// at the length the chat takes (cut there when longer), the same with a
// line break every 80 characters, one word of that length, a bubble joined
// up to its largest HTML from such words, and, for comparison, messages of 40 and 100
// kilobytes (words, and one word) as they would be shown without the limit. The real message view (MainChatView.qml) runs
// in a widget of the panel's size; each figure is the median of the runs
// from adding the row to the model to the first frame that shows it.
//
//   bench_chatmessage [runs, default 5]
// Run it on the display to measure (e.g. under Xvfb); QT_QUICK_BACKEND=
// software matches a machine without a GPU.

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "chat/chatconversations.h"
#include "chat/chatmessagemodel.h"
#include "records/chatrecords.h"
#include "shell/peertext.h"

// The panel as the message view sees it: its properties and the calls the
// rows make.
class ViewHost : public QObject {
  Q_OBJECT
  Q_PROPERTY(int currentParticipantId READ currentParticipantId CONSTANT)
  Q_PROPERTY(bool isChatHistoryAvailable READ isChatHistoryAvailable CONSTANT)
 public:
  int currentParticipantId() const { return 1; }
  bool isChatHistoryAvailable() const { return false; }
  Q_INVOKABLE int getSenderParticipantID(int) const { return 2; }
  Q_INVOKABLE int getSelectedParticipantID() const { return 0; }
  Q_INVOKABLE bool isParticipantOnline(int) const { return true; }
  Q_INVOKABLE void getHistoryMessages() {}
  Q_INVOKABLE void openMessageLink(QString, bool) {}
 signals:
  void sig_chatListIsUpdated(bool isHistoryMessage);
  void sig_participantSelectionChange(int participantIndex, int participantId);
};

namespace {

// Milliseconds from adding the message to the first frame that shows it.
double showOnce(QQuickWidget &view, ChatMessageModel &model, ViewHost &host, const QString &html) {
  model.clearMessages();
  view.grabFramebuffer();
  QElapsedTimer timer;
  timer.start();
  model.appendMessage(Chat_Message("Ann Lee", "2", {"All"}, html, {}, {}, 0, "Text", {}, 1000, "9:00 AM", false,
                                   true, -1, {}, {}));
  emit host.sig_chatListIsUpdated(false);
  QCoreApplication::processEvents();
  view.grabFramebuffer();
  return double(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QString withBreaks(const QString &text, int every) {
  QString out;
  for (int i = 0; i < text.size(); i += every) out += text.mid(i, every) + "\n";
  return out;
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  Q_INIT_RESOURCE(chatwindows);
  Q_INIT_RESOURCE(images);
  registerChatMetaTypes();
  const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  ViewHost host;
  ChatMessageModel model;
  QQuickWidget view;
  view.rootContext()->setContextProperty("chatDialog", &host);
  view.rootContext()->setContextProperty("chatMessageModel", &model);
  view.setResizeMode(QQuickWidget::SizeRootObjectToView);
  view.setSource(QUrl("qrc:/QML/MainChatView.qml"));
  view.resize(260, 300);
  view.show();
  if (view.status() != QQuickWidget::Ready) {
    std::fprintf(stderr, "the message view did not load\n");
    return 1;
  }
  const QString words = QString("lorem ipsum dolor sit amet ").repeated(4000);
  const QString atLimit = PeerText::limited(words, PeerText::kMaxMessageLength);
  // The largest bubble joined from messages of one word at the limit.
  const QString oneWord = ChatConversations::toHtml(QString(PeerText::kMaxMessageLength, 'w'), false);
  QString bubble = oneWord;
  while (bubble.size() + 4 + oneWord.size() <= ChatConversations::kMaxBubbleHtmlLength) bubble += "<br>" + oneWord;
  struct Case {
    const char *name;
    QString html;
  };
  const std::vector<Case> cases = {
      {"short line (baseline)", ChatConversations::toHtml("see you at ten", false)},
      {"at the length limit", ChatConversations::toHtml(atLimit, false)},
      {"at the limit, a break every 80", ChatConversations::toHtml(PeerText::limited(withBreaks(words, 80),
                                                                                       PeerText::kMaxMessageLength),
                                                                   false)},
      {"one word at the limit", oneWord},
      {"largest joined bubble", bubble},
      {"40 KB unlimited", ChatConversations::toHtml(words.left(40960), false)},
      {"100 KB unlimited", ChatConversations::toHtml(words.left(102400), false)},
      {"one word, 40 KB unlimited", ChatConversations::toHtml(QString(40960, 'w'), false)},
      {"one word, 100 KB unlimited", ChatConversations::toHtml(QString(102400, 'w'), false)},
  };
  std::printf("%-34s %10s %12s\n", "message", "HTML chars", "ms (median)");
  double baseline = 0;
  for (const Case &each : cases) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) times.push_back(showOnce(view, model, host, each.html));
    const double ms = median(times);
    if (baseline == 0) baseline = ms;
    std::printf("%-34s %10d %12.1f  (x%.0f)\n", each.name, int(each.html.size()), ms, ms / baseline);
  }
  return 0;
}

#include "bench_chatmessage.moc"
