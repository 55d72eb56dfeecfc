#include "enginecontrol.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <vector>

#include "shell/apppaths.h"
#include "testsupport.h"

bool EngineControl::load() {
  m_library.setFileName(AppPaths::programFolder() + "/quorvantis");
  if (!m_library.load()) return false;
  bool complete = true;
#define QV_RESOLVE_CONTROL(name)                                                 \
  name = reinterpret_cast<decltype(name)>(m_library.resolve(#name));            \
  complete = complete && name;
  QV_TEST_CONTROL_EXPORTS(QV_RESOLVE_CONTROL)
#undef QV_RESOLVE_CONTROL
  return complete;
}

QJsonArray EngineControl::journal() const {
  // The journal may grow between two reads while engine calls go on: read
  // again until the whole text fitted.
  std::vector<char> buffer(size_t(qvstub_journal(nullptr, 0)));
  for (;;) {
    const int needed = qvstub_journal(buffer.data(), int(buffer.size()));
    if (size_t(needed) <= buffer.size()) return QJsonDocument::fromJson(QByteArray(buffer.data())).array();
    buffer.resize(size_t(needed) * 2);
  }
}

QJsonArray EngineControl::calls(const QString &entry) const {
  QJsonArray result;
  for (const QJsonValue &call : journal())
    if (call.toObject().value("entry").toString() == entry) result.append(call);
  return result;
}

namespace TestSupport {

bool installEngine(const QString &programFolder, const QString &variant) {
  QDir().mkpath(programFolder + "/resource");
  const QString library = programFolder + "/libquorvantis.so";
  const QString data = programFolder + "/resource/quorvantis_service.json";
  QFile::remove(library);
  QFile::remove(data);
  return QFile::copy(binDir() + "/lib" + variant + ".so", library) &&
         QFile::copy(binDir() + "/resource/quorvantis_service.json", data);
}

}  // namespace TestSupport
