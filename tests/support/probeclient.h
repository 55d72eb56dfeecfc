#pragma once

// The test's end of the probe inside the real program (tests/support/probe):
// one JSON request per line on the local socket that PLIX_PROBE_SOCKET
// names, one JSON answer per line. probeEnvironment() gives a program the
// plug-in and the socket.

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPoint>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtTest>

#include "testsupport.h"

// A widget as the probe describes it.
struct Seen {
  QJsonObject widget;
  bool found() const { return !widget.isEmpty(); }
  QString id() const { return widget.value("id").toString(); }
  QString styleSheet() const { return widget.value("styleSheet").toString(); }
  QPoint centre() const {
    return QPoint(widget.value("x").toInt() + widget.value("width").toInt() / 2,
                  widget.value("y").toInt() + widget.value("height").toInt() / 2);
  }
  // The X window of the widget's window (0 before it has one).
  quintptr window() const { return widget.value("window").toString().toULongLong(); }
  bool liesIn(const QString &kind) const { return widget.value("ancestors").toArray().contains(kind); }
  QStringList labels() const {
    QStringList texts;
    for (const QJsonValue &label : widget.value("labels").toArray()) texts << label.toString();
    return texts;
  }
};

class ProbeClient {
 public:
  explicit ProbeClient(int waitMs = 30000) : m_waitMs(waitMs) {}

  // The environment that loads the probe into a program answering on socketName.
  static void addToEnvironment(QProcessEnvironment &environment, const QString &socketName) {
    environment.insert("QT_QPA_GENERIC_PLUGINS", "plixprobe");
    environment.insert("QT_PLUGIN_PATH", QFileInfo(TestSupport::binDir()).absolutePath() + "/tests/plugins");
    environment.insert("PLIX_PROBE_SOCKET", socketName);
  }

  bool connectTo(const QString &socketName, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
          m_socket.abort();
          m_socket.connectToServer(socketName);
          return m_socket.waitForConnected(200);
        },
        timeoutMs);
  }

  QJsonObject ask(const QJsonObject &request) {
    if (m_socket.state() != QLocalSocket::ConnectedState) return QJsonObject();
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    m_socket.flush();
    QElapsedTimer waited;
    waited.start();
    while (!m_socket.canReadLine() && waited.elapsed() < m_waitMs)
      if (!m_socket.waitForReadyRead(200) && m_socket.state() != QLocalSocket::ConnectedState) return QJsonObject();
    return QJsonDocument::fromJson(m_socket.readLine()).object();
  }

  // The visible widgets of the class or name (hidden ones too when asked).
  QList<Seen> find(const QString &kind, const QString &within = QString(), bool hidden = false) {
    QList<Seen> found;
    const QJsonObject request{{"op", "find"}, {"class", kind}, {"within", within}, {"hidden", hidden}};
    for (const QJsonValue &widget : ask(request).value("widgets").toArray()) found << Seen{widget.toObject()};
    return found;
  }
  Seen first(const QString &kind, const QString &within = QString(), bool hidden = false) {
    const QList<Seen> found = find(kind, within, hidden);
    return found.isEmpty() ? Seen() : found.first();
  }
  // The visible window of that class once it is there.
  Seen waitFor(const QString &kind) { return waitFor(kind, m_waitMs); }
  Seen waitFor(const QString &kind, int timeoutMs) {
    Seen seen;
    (void)QTest::qWaitFor([&] { return (seen = first(kind)).found(); }, timeoutMs);
    return seen;
  }
  QStringList items(const QString &within, const QString &name) {
    QStringList texts;
    for (const QJsonValue &text : ask({{"op", "items"}, {"within", within}, {"name", name}}).value("texts").toArray())
      texts << text.toString();
    return texts;
  }
  // The widget on top at that point of the screen (what a click there reaches).
  Seen at(const QPoint &point) {
    return Seen{ask({{"op", "at"}, {"x", point.x()}, {"y", point.y()}}).value("widget").toObject()};
  }
  QImage grab(const QString &id) {
    const QString file = TestSupport::sandbox() + "/grab.png";
    QFile::remove(file);
    if (!ask({{"op", "grab"}, {"id", id}, {"file", file}}).value("saved").toBool()) return QImage();
    return QImage(file);
  }
  QJsonArray present(const QString &meeting) {
    return ask({{"op", "present"}, {"meeting", meeting}}).value("present").toArray();
  }
  // The visible Qt Quick items of that object name below the widget, with
  // the named properties and the first item of each child name inside them.
  QList<QJsonObject> quick(const QString &within, const QString &name, const QStringList &properties = {},
                           const QStringList &children = {}) {
    QList<QJsonObject> found;
    const QJsonObject request{{"op", "quick"},
                              {"within", within},
                              {"name", name},
                              {"properties", QJsonArray::fromStringList(properties)},
                              {"children", QJsonArray::fromStringList(children)}};
    for (const QJsonValue &item : ask(request).value("items").toArray()) found << item.toObject();
    return found;
  }
  bool setClipboard(const QString &text) { return ask({{"op", "clipboard"}, {"text", text}}).value("set").toBool(); }
  // One of the engine's test controls inside the program (the probe lists
  // them); false when the program has not answered or knows no such control.
  bool engine(const QString &call, const QJsonArray &args, int *result = nullptr) {
    const QJsonObject answer = ask({{"op", "engine"}, {"call", call}, {"args", args}});
    if (result) *result = answer.value("result").toInt();
    if (answer.contains("result")) return true;
    qWarning() << "engine control" << call << "failed:" << answer.value("error").toString();
    return false;
  }
  // The program's process id (0 when it did not answer).
  qint64 pid() { return qint64(ask({{"op", "process"}}).value("pid").toDouble()); }
  // The calls the program gave the engine, oldest first.
  QJsonArray journal() { return ask({{"op", "journal"}}).value("journal").toArray(); }
  QStringList windowClasses() {
    QStringList classes;
    for (const QJsonValue &window : ask({{"op", "windows"}}).value("windows").toArray())
      classes << window.toObject().value("class").toString();
    return classes;
  }

 private:
  int m_waitMs;
  QLocalSocket m_socket;
};
