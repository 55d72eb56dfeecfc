/*
 * Loads a shared library from the program's folder by absolute path and looks up one symbol in it,
 * writing to *error only on failure.
 */
#include "shell/programmodule.h"

#include <QLibrary>

#include "shell/apppaths.h"

namespace ProgramModule {

QFunctionPointer resolve(const char *name, const char *symbol, QString *error) {
  QLibrary library(AppPaths::programFolder() + "/" + QString::fromLatin1(name));
  library.setLoadHints(QLibrary::PreventUnloadHint);
  const QFunctionPointer entry = library.load() ? library.resolve(symbol) : nullptr;
  if (!entry) *error = library.errorString();
  return entry;
}

}  // namespace ProgramModule
