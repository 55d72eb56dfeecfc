// The eyes of a road test inside the real program. Loaded into
// PlixConference as a Qt generic plug-in (QT_QPA_GENERIC_PLUGINS=plixprobe,
// with the tests' plug-in folder on QT_PLUGIN_PATH), it answers a test's
// questions about what the windows show, on the local socket that
// PLIX_PROBE_SOCKET names: one JSON request per line, one JSON answer per
// line. It only reads; the test acts through the window system, as a user.
//
//   {"op": "windows"}
//     the visible windows: [{"id", "class", "name", "title", "x", "y",
//     "width", "height", "modal", "active"}]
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
//   {"op": "grab", "id": <id>, "file": <path>}
//     the widget as painted, saved as a PNG
//   {"op": "present", "meeting": <meeting id>}
//     the participants the engine's simulated service has present
//
// Ids are valid while the widget lives. GUI thread.

#include <QApplication>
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

#include <vector>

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
      QWidget *within = widget(request.value("within").toString());
      QJsonArray texts;
      if (within) {
        QList<QQuickWidget *> views = within->findChildren<QQuickWidget *>();
        if (auto *self = qobject_cast<QQuickWidget *>(within)) views.prepend(self);
        for (QQuickWidget *view : views) {
          if (!view->isVisible() || !view->rootObject()) continue;
          // A list makes the items of new rows when it lays itself out
          // before the next frame; read it as that frame will show it.
          for (QQuickItem *item : view->rootObject()->findChildren<QQuickItem *>())
            if (item->inherits("QQuickItemView")) QMetaObject::invokeMethod(item, "forceLayout");
          collectTexts(view->rootObject(), request.value("name").toString(), texts);
        }
      }
      return {{"texts", texts}};
    }
    if (op == "grab") {
      QWidget *target = widget(request.value("id").toString());
      return {{"saved", target && target->grab().save(request.value("file").toString(), "PNG")}};
    }
    if (op == "present") return {{"present", presentParticipants(request.value("meeting").toString())}};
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
            {"ancestors", ancestors}};
  }

  static void collectTexts(QQuickItem *item, const QString &name, QJsonArray &texts) {
    if (!item || !item->isVisible()) return;
    if (item->objectName() == name && item->width() > 0) texts.append(item->property("text").toString());
    for (QQuickItem *child : item->childItems()) collectTexts(child, name, texts);
  }

  // Asked of the engine library the program loaded, through its test exports.
  static QJsonArray presentParticipants(const QString &meeting) {
    using Present = int (*)(const char *, char *, int);
    auto present = reinterpret_cast<Present>(
        QLibrary(QCoreApplication::applicationDirPath() + "/quorvantis").resolve("qvstub_presentParticipants"));
    if (!present) return QJsonArray();
    const QByteArray id = meeting.toUtf8();
    std::vector<char> buffer(size_t(present(id.constData(), nullptr, 0)));
    present(id.constData(), buffer.data(), int(buffer.size()));
    return QJsonDocument::fromJson(QByteArray(buffer.data())).array();
  }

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
