// The eyes of a road test inside the real program. Loaded into
// PlixConference as a Qt generic plug-in (QT_QPA_GENERIC_PLUGINS=plixprobe,
// with the tests' plug-in folder on QT_PLUGIN_PATH), it answers a test's
// questions about what the windows show, on the local socket that
// PLIX_PROBE_SOCKET names: one JSON request per line, one JSON answer per
// line. It reads; the test acts through the window system, as a user. Two
// requests stand for what lies outside the program: the text the user copied
// in another program (the clipboard) and the other people of the meeting
// (the simulated service, through the engine's test controls).
//
//   {"op": "windows"}
//     the visible windows: [{"id", "class", "name", "title", "x", "y",
//     "width", "height", "modal", "active", "window"}] ("window": the X
//     window of the widget's window, 0 before it has one)
//   {"op": "find", "class": <class or object name>, "within": <id>,
//    "hidden": <bool>}
//     the visible widgets of that class (or object name, or a class they
//     inherit), hidden ones too when "hidden" is true, below the widget
//     "within" when given, each as above with "visible", "enabled",
//     "styleSheet", "text", "toolTip", "labels" (the texts of its visible
//     labels) and "ancestors" (the classes of the widgets it lies in, from
//     its window down)
//   {"op": "items", "within": <id>, "name": <object name>}
//     the texts of the visible Qt Quick items of that object name in the Qt
//     Quick views below the widget, their lists laid out first
//   {"op": "quick", "within": <id>, "name": <object name>,
//    "properties": [<property>], "children": [<object name>]}
//     the visible Qt Quick items of that object name below the widget, laid
//     out as "items" does, each with its place on the screen ("x", "y",
//     "width", "height"), "properties" (the values of the named ones) and
//     "children" (for each name, the first item of that name inside it:
//     {"text", "visible"}, empty when there is none)
//   {"op": "at", "x": <x>, "y": <y>}
//     the widget on top at that point of the screen, as "find" describes
//     it ("widget", empty when none of the program's windows is there)
//   {"op": "grab", "id": <id>, "file": <path>}
//     the widget as painted, saved as a PNG
//   {"op": "clipboard", "text": <text>}
//     puts the text on the clipboard, as a copy in another program would
//   {"op": "present", "meeting": <meeting id>}
//     the participants the engine's simulated service has present
//   {"op": "engine", "call": <control>, "args": [...]}
//     one of the engine's test controls, the meeting's other side:
//     "scriptAnswer" (entry, HTTP status, status, message: the next answer
//     of that entry point), "setDelay" (entry, ms), "setGate" (entry,
//     closed), "blocked" (entry, count: whether so many calls wait at its
//     closed gate),
//     "setMeetingHost" (meeting, user name), "attendeeJoin" (meeting, first
//     name, last name: the new participant id), "attendeeLeave" (meeting,
//     participant: the participant leaves), "attendeeState" (meeting,
//     participant, talking, muted, hand raised, sends video),
//     "attendeeVideoState" (meeting, participant, 1 paused or 0), "chatPost"
//     (sender name, sender participant id, text: a public message),
//     "screenShareHandle" (the running share's handle, 0 without one),
//     "screenShareSending" (1 while its frames go out), "fireInterrupt"
//     (handle, meeting, sender instance, message, target: a host-request
//     message of another location on that interrupt channel); answers
//     {"result": <int>}, or an error when the control is unknown or missing
//   {"op": "process"}
//     the program's process id ("pid"), for a test that ends it as the
//     system would
//   {"op": "journal"}
//     the calls the engine was given, as qvstub_journal writes them
//     ("journal": [...])
//
// Ids are valid while the widget lives. GUI thread.

#include <QApplication>
#include <QClipboard>
#include <QGenericPlugin>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QWidget>
#include <QWindow>

#include <vector>

#include "engine/quorvantis_chat_testcontrol.h"
#include "engine/quorvantis_screensharecontrol.h"
#include "engine/quorvantis_testcontrol.h"

namespace {

class Probe : public QObject {
 public:
  explicit Probe(const QString &socketName) {
    QLocalServer::removeServer(socketName);
    if (!m_server.listen(socketName)) qWarning("plixprobe: cannot listen on %s", qPrintable(socketName));
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket *client = m_server.nextPendingConnection()) {
        client->setParent(this);
        connect(client, &QLocalSocket::readyRead, this, [this, client] { serve(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
      }
    });
  }

 private:
  void serve(QLocalSocket *client) {
    while (client->canReadLine()) {
      const QJsonObject request = QJsonDocument::fromJson(client->readLine()).object();
      client->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
    }
    client->flush();
  }

  QJsonObject answer(const QJsonObject &request) {
    const QString op = request.value("op").toString();
    if (op == "windows") {
      QJsonArray windows;
      for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible()) windows.append(describe(window));
      return {{"windows", windows}};
    }
    if (op == "find") {
      QWidget *within = widget(request.value("within").toString());
      const QString kind = request.value("class").toString();
      const bool hidden = request.value("hidden").toBool();
      QJsonArray found;
      for (QWidget *candidate : QApplication::allWidgets())
        if ((hidden || candidate->isVisible()) && matches(candidate, kind) &&
            (!within || (candidate != within && within->isAncestorOf(candidate))))
          found.append(describe(candidate));
      return {{"widgets", found}};
    }
    if (op == "items") {
      QJsonArray texts;
      for (QQuickItem *root : quickRoots(widget(request.value("within").toString())))
        collectTexts(root, request.value("name").toString(), texts);
      return {{"texts", texts}};
    }
    if (op == "quick") {
      QList<QQuickItem *> items;
      for (QQuickItem *root : quickRoots(widget(request.value("within").toString())))
        collectItems(root, request.value("name").toString(), items);
      QJsonArray described;
      for (QQuickItem *item : items)
        described.append(describe(item, request.value("properties").toArray(), request.value("children").toArray()));
      return {{"items", described}};
    }
    if (op == "at") {
      QWidget *top = QApplication::widgetAt(request.value("x").toInt(), request.value("y").toInt());
      return {{"widget", top ? describe(top) : QJsonObject()}};
    }
    if (op == "grab") {
      QWidget *target = widget(request.value("id").toString());
      return {{"saved", target && target->grab().save(request.value("file").toString(), "PNG")}};
    }
    if (op == "clipboard") {
      QGuiApplication::clipboard()->setText(request.value("text").toString());
      return {{"set", true}};
    }
    if (op == "present") return {{"present", presentParticipants(request.value("meeting").toString())}};
    if (op == "engine") return engineControl(request.value("call").toString(), request.value("args").toArray());
    if (op == "process") return {{"pid", QCoreApplication::applicationPid()}};
    if (op == "journal") return {{"journal", journal()}};
    return {{"error", "unknown request"}};
  }

  static bool matches(QWidget *candidate, const QString &kind) {
    return candidate->objectName() == kind || candidate->inherits(kind.toLatin1().constData());
  }

  QString idOf(QWidget *widget) {
    const QString id = QString::number(quintptr(widget), 16);
    m_known.insert(id, widget);
    return id;
  }

  QWidget *widget(const QString &id) const { return m_known.value(id).data(); }

  QJsonObject describe(QWidget *widget) {
    const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
    QJsonArray labels;
    for (QLabel *label : widget->findChildren<QLabel *>())
      if (label->isVisible() && !label->text().isEmpty()) labels.append(label->text());
    QJsonArray ancestors;
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
      ancestors.prepend(parent->metaObject()->className());
    return {{"id", idOf(widget)},
            {"class", widget->metaObject()->className()},
            {"name", widget->objectName()},
            {"title", widget->windowTitle()},
            {"x", origin.x()},
            {"y", origin.y()},
            {"width", widget->width()},
            {"height", widget->height()},
            {"modal", widget->isModal()},
            {"active", widget->isActiveWindow()},
            {"visible", widget->isVisible()},
            {"enabled", widget->isEnabled()},
            {"styleSheet", widget->styleSheet()},
            {"text", widget->property("text").toString()},
            {"toolTip", widget->toolTip()},
            {"labels", labels},
            {"ancestors", ancestors},
            {"window", QString::number(widget->window()->windowHandle() ? widget->window()->windowHandle()->winId() : 0)}};
  }

  // The root items of the visible Qt Quick views at and below the widget, their
  // lists laid out first: a list makes the items of new rows when it lays
  // itself out before the next frame; read it as that frame will show it.
  static QList<QQuickItem *> quickRoots(QWidget *within) {
    QList<QQuickItem *> roots;
    if (!within) return roots;
    QList<QQuickWidget *> views = within->findChildren<QQuickWidget *>();
    if (auto *self = qobject_cast<QQuickWidget *>(within)) views.prepend(self);
    for (QQuickWidget *view : views) {
      if (!view->isVisible() || !view->rootObject()) continue;
      for (QQuickItem *item : view->rootObject()->findChildren<QQuickItem *>())
        if (item->inherits("QQuickItemView")) QMetaObject::invokeMethod(item, "forceLayout");
      roots << view->rootObject();
    }
    return roots;
  }

  static void collectTexts(QQuickItem *item, const QString &name, QJsonArray &texts) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == name && item->width() > 0) texts.append(item->property("text").toString());
    for (QQuickItem *child : item->childItems()) collectTexts(child, name, texts);
  }

  static void collectItems(QQuickItem *item, const QString &name, QList<QQuickItem *> &items) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == name && item->width() > 0) items << item;
    for (QQuickItem *child : item->childItems()) collectItems(child, name, items);
  }

  static QQuickItem *firstNamed(QQuickItem *item, const QString &name) {
    for (QQuickItem *child : item->childItems()) {
      if (child->objectName() == name) return child;
      if (QQuickItem *found = firstNamed(child, name)) return found;
    }
    return nullptr;
  }

  // The view that shows the item: its scene's place on the screen.
  static QQuickWidget *viewOf(QQuickItem *item) {
    for (QWidget *candidate : QApplication::allWidgets())
      if (auto *view = qobject_cast<QQuickWidget *>(candidate))
        if (view->quickWindow() == item->window()) return view;
    return nullptr;
  }

  static QJsonObject describe(QQuickItem *item, const QJsonArray &properties, const QJsonArray &children) {
    QPoint origin = item->mapToScene(QPointF(0, 0)).toPoint();
    if (QQuickWidget *view = viewOf(item)) origin = view->mapToGlobal(origin);
    QJsonObject values;
    for (const QJsonValue &name : properties)
      values.insert(name.toString(), QJsonValue::fromVariant(item->property(name.toString().toLatin1().constData())));
    QJsonObject inside;
    for (const QJsonValue &name : children) {
      QQuickItem *child = firstNamed(item, name.toString());
      inside.insert(name.toString(), child ? QJsonObject{{"text", child->property("text").toString()},
                                                         {"visible", child->isVisible()}}
                                           : QJsonObject());
    }
    return {{"x", origin.x()},
            {"y", origin.y()},
            {"width", int(item->width())},
            {"height", int(item->height())},
            {"properties", values},
            {"children", inside}};
  }

  // The engine library the program loaded; its test controls are resolved by name.
  static QFunctionPointer control(const char *name) {
    return QLibrary(QCoreApplication::applicationDirPath() + "/quorvantis").resolve(name);
  }

  // Asked of the engine library the program loaded, through its test exports.
  static QJsonArray presentParticipants(const QString &meeting) {
    auto present = reinterpret_cast<decltype(&qvstub_presentParticipants)>(control("qvstub_presentParticipants"));
    if (!present) return QJsonArray();
    const QByteArray id = meeting.toUtf8();
    std::vector<char> buffer(size_t(present(id.constData(), nullptr, 0)));
    present(id.constData(), buffer.data(), int(buffer.size()));
    return QJsonDocument::fromJson(QByteArray(buffer.data())).array();
  }

  static QJsonArray journal() {
    auto journal = reinterpret_cast<decltype(&qvstub_journal)>(control("qvstub_journal"));
    if (!journal) return QJsonArray();
    // The program's calls go on meanwhile: the text may have grown.
    std::vector<char> buffer;
    for (int needed = journal(nullptr, 0); size_t(needed) > buffer.size();) {
      buffer.resize(size_t(needed) + 65536);
      needed = journal(buffer.data(), int(buffer.size()));
    }
    return QJsonDocument::fromJson(QByteArray(buffer.data())).array();
  }

  static QJsonObject engineControl(const QString &call, const QJsonArray &args) {
    const auto text = [&](int i) { return args.at(i).toString().toStdString(); };
    const auto number = [&](int i) { return args.at(i).toInt(); };
#define PLIX_PROBE_CONTROL(name)                                      \
  auto name = reinterpret_cast<decltype(&::name)>(control(#name)); \
  if (!name) return missing(call)
    int result = 0;
    if (call == "scriptAnswer") {
      PLIX_PROBE_CONTROL(qvstub_scriptAnswer);
      qvstub_scriptAnswer(text(0).c_str(), number(1), number(2), text(3).c_str());
    } else if (call == "setDelay") {
      PLIX_PROBE_CONTROL(qvstub_setDelay);
      qvstub_setDelay(text(0).c_str(), number(1));
    } else if (call == "setGate") {
      PLIX_PROBE_CONTROL(qvstub_setGate);
      qvstub_setGate(text(0).c_str(), number(1));
    } else if (call == "blocked") {
      PLIX_PROBE_CONTROL(qvstub_waitBlocked);
      result = qvstub_waitBlocked(text(0).c_str(), number(1), 0);
    } else if (call == "setMeetingHost") {
      PLIX_PROBE_CONTROL(qvstub_setMeetingHost);
      result = qvstub_setMeetingHost(text(0).c_str(), text(1).c_str());
    } else if (call == "attendeeJoin") {
      PLIX_PROBE_CONTROL(qvstub_attendeeJoin);
      result = qvstub_attendeeJoin(text(0).c_str(), text(1).c_str(), text(2).c_str(), 0, -1);
    } else if (call == "attendeeLeave") {
      PLIX_PROBE_CONTROL(qvstub_attendeeLeave);
      result = qvstub_attendeeLeave(text(0).c_str(), number(1));
    } else if (call == "attendeeState") {
      PLIX_PROBE_CONTROL(qvstub_attendeeState);
      result = qvstub_attendeeState(text(0).c_str(), number(1), number(2), number(3), number(4), number(5));
    } else if (call == "attendeeVideoState") {
      PLIX_PROBE_CONTROL(qvstub_attendeeVideoState);
      result = qvstub_attendeeVideoState(text(0).c_str(), number(1), number(2));
    } else if (call == "chatPost") {
      PLIX_PROBE_CONTROL(qvstub_chatPost);
      ChatMessageEntry message;
      message.senderParticipantName = text(0);
      message.senderParticipantID = text(1);
      message.messageText = text(2);
      message.chatMessageType = "Text";
      result = qvstub_chatPost(&message);
    } else if (call == "screenShareHandle") {
      PLIX_PROBE_CONTROL(qvstub_screenShareHandle);
      result = qvstub_screenShareHandle();
    } else if (call == "screenShareSending") {
      PLIX_PROBE_CONTROL(qvstub_screenShareSending);
      result = qvstub_screenShareSending();
    } else if (call == "fireInterrupt") {
      PLIX_PROBE_CONTROL(qvstub_fireInterrupt);
      CtrlIntrptMessage message;
      message.text1 = text(1);
      message.senderInstanceId = text(2);
      message.message = text(3);
      message.target = text(4);
      message.kind = "MeetingHostRequest";
      result = qvstub_fireInterrupt(number(0), &message);
    } else {
      return {{"error", "unknown control " + call}};
    }
#undef PLIX_PROBE_CONTROL
    return {{"result", result}};
  }

  static QJsonObject missing(const QString &call) { return {{"error", "the engine has no control " + call}}; }

  QLocalServer m_server;
  QHash<QString, QPointer<QWidget>> m_known;
};

class ProbePlugin : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "plixprobe.json")

 public:
  QObject *create(const QString &key, const QString &) override {
    const QString socketName = qEnvironmentVariable("PLIX_PROBE_SOCKET");
    if (key.compare("plixprobe", Qt::CaseInsensitive) != 0 || socketName.isEmpty()) return nullptr;
    return new Probe(socketName);
  }
};

}  // namespace

#include "plixprobe.moc"
