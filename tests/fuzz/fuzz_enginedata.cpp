// The engine's service data and script files: any content is either refused
// with a message naming the file (and the place) or gives a service or a
// script that works; never a fault.

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafile.h"
#include "engine.h"
#include "fuzzcheck.h"
#include "script.h"
#include "service.h"

namespace {

void expectRefusalOrFit(qv::DataFile &data, bool fits) {
  FUZZ_CHECK(fits == data.ok());
  if (!fits) FUZZ_CHECK(data.fault().find("file \"fuzz\" refused: ") != std::string::npos);
}

void tryService(const QByteArray &bytes) {
  qv::DataFile data("service data file", "fuzz");
  const bool fits = data.parse(bytes) && qv::serviceDataFits(data);
  expectRefusalOrFit(data, fits);
  if (!fits) return;
  static qv::Service *service = new qv::Service();
  static const std::string path =
      QDir::tempPath().toStdString() + "/fuzz_enginedata." + std::to_string(QCoreApplication::applicationPid());
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(bytes);
  file.close();
  service->load(path);
  // Sign in to every account with a wrong and an empty credential.
  for (const QJsonValue &account : data.root().toObject().value("accounts").toArray()) {
    qv::Handle handle;
    ConferenceInfo info;
    const std::string user = account.toObject().value("userName").toString().toStdString();
    service->signIn(handle, user, "00", "", info);
    service->signIn(handle, user, "", "MDp0", info);
  }
}

void tryScript(const QByteArray &bytes) {
  qv::DataFile data("script file", "fuzz");
  const bool fits = data.parse(bytes) && qv::scriptFits(data);
  expectRefusalOrFit(data, fits);
  if (!fits) return;
  qv::Script script;
  FUZZ_CHECK(script.load(bytes.toStdString()));
  for (const char *entry : {"Login", "ValidateIDPToken", "FileDownload"}) script.take(entry);
  script.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  makeFuzzApplication<QCoreApplication>("fuzz_enginedata");
  setenv("QV_SERVICE_DATA", PLIX_SOURCE_DIR "/engine/data/quorvantis_service.json", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
  tryService(bytes);
  tryScript(bytes);
  return 0;
}
