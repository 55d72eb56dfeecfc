#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTest>

#include "shell/apppaths.h"
#include "shell/writelog.h"

namespace {

QMutex g_traceMutex;
QStringList g_traceLines;

void captureSink(int severity, const char *, const char *function, int, const char *text) {
  QMutexLocker lock(&g_traceMutex);
  g_traceLines << QStringLiteral("%1 %2 %3").arg(severity).arg(function, QString::fromUtf8(text));
}

QString envOr(const char *name, const QString &fallback) {
  const QString value = qEnvironmentVariable(name);
  return value.isEmpty() ? fallback : value;
}

// The spell-check dictionary the build puts beside the program, so that a
// sandboxed program folder checks spelling as an installed one does.
void linkShippedDictionary(const QString &folder) {
  QDir().mkpath(folder + "/resource");
  for (const char *part : {"aff", "dic"}) {
    const QString name = QStringLiteral("/resource/en_US.") + part;
    if (!QFile::exists(folder + name)) QFile::link(envOr("PLIX_BIN_DIR", QString()) + name, folder + name);
  }
}

// The modules the program loads from its folder when a user first needs
// them, with the segmentation library one of them links, so that a
// sandboxed program folder loads them as an installed one does.
void linkProgramModules(const QString &folder) {
  for (const char *module : {"libplix_signonbrowser.so", "libplix_backgroundreplacer.so", "libsegmask.so"}) {
    const QString name = QStringLiteral("/") + module;
    if (!QFile::exists(folder + name)) QFile::link(envOr("PLIX_BIN_DIR", QString()) + name, folder + name);
  }
}

}  // namespace

namespace TestSupport {

QString sandbox() { return envOr("PLIX_TEST_SANDBOX", QDir::tempPath()); }
QString sourceDir() { return envOr("PLIX_SOURCE_DIR", QString()); }
QString binDir() { return envOr("PLIX_BIN_DIR", QString()); }

QString artifactsDir() {
  const QString dir = envOr("PLIX_TEST_ARTIFACTS", sandbox() + "/artifacts");
  QDir().mkpath(dir);
  return dir;
}

QString shippedConfigPath() {
  return sourceDir() + "/resources/configuration/PlixConferenceConfig.xml";
}

QString shippedConfigWith(const QString &element, const QString &value) {
  QFile shipped(shippedConfigPath());
  shipped.open(QIODevice::ReadOnly);
  QString xml = QString::fromUtf8(shipped.readAll());
  const QRegularExpression current("<" + element + ">[^<]*</" + element + ">");
  xml.replace(current, "<" + element + ">" + value.toHtmlEscaped() + "</" + element + ">");
  return xml;
}

QString makeProgramFolder(const QString &configXml, const QString &name) {
  const QString folder = sandbox() + "/" + name;
  QDir().mkpath(folder + "/configuration");
  const QString target = folder + "/configuration/PlixConferenceConfig.xml";
  QFile::remove(target);
  if (configXml.isEmpty()) {
    QFile::copy(shippedConfigPath(), target);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  } else {
    QFile file(target);
    file.open(QIODevice::WriteOnly);
    file.write(configXml.toUtf8());
  }
  linkShippedDictionary(folder);
  linkProgramModules(folder);
  AppPaths::setProgramFolder(folder);
  return folder;
}

namespace {

// The field's end of editing as the window hides it: the window system
// reports the focus leaving with the window on X11; on a platform that
// does not, this stands in for it at the same moment of the teardown.
class EndOfEditingAtHide : public QObject {
 public:
  EndOfEditingAtHide(QLineEdit *field, const bool &finished) : m_field(field), m_finished(finished) {
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == m_field && event->type() == QEvent::Hide && !m_finished) emit m_field->editingFinished();
    return false;
  }

 private:
  QLineEdit *m_field;
  const bool &m_finished;
};

}  // namespace

TeardownWitness destroyWithFocusIn(QWidget *window, QLineEdit *field, QWidget *mark) {
  TeardownWitness witness;
  window->show();
  QApplication::setActiveWindow(window);
  QTest::qWaitForWindowActive(window);
  field->setFocus();
  QTest::qWaitFor([field] { return field->hasFocus(); });
  mark->show();
  QObject context;
  QObject::connect(field, &QLineEdit::editingFinished, &context, [&witness, mark] {
    witness.fieldFinished = true;
    witness.markUntouched = !mark->isHidden();
  });
  EndOfEditingAtHide endOfEditing(field, witness.fieldFinished);
  delete window;
  return witness;
}

TraceCapture::TraceCapture() {
  clear();
  setTraceLogSink(captureSink);
}

TraceCapture::~TraceCapture() { setTraceLogSink(nullptr); }

QStringList TraceCapture::lines() const {
  QMutexLocker lock(&g_traceMutex);
  return g_traceLines;
}

bool TraceCapture::contains(const QString &text) const {
  QMutexLocker lock(&g_traceMutex);
  for (const QString &line : g_traceLines)
    if (line.contains(text)) return true;
  return false;
}

void TraceCapture::clear() {
  QMutexLocker lock(&g_traceMutex);
  g_traceLines.clear();
}

}  // namespace TestSupport
