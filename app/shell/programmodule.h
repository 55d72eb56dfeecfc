#pragma once

#include <QString>
#include <QtGlobal>

// The program's own modules: shared libraries in the program's folder that
// hold what only some users need (the web engine of the single sign-on
// page, the segmentation stack of the background preview), so that a start
// loads neither. A module is loaded at its first use and never unloaded:
// objects it made may live as long as the program. GUI thread.
namespace ProgramModule {

// The entry point symbol of the module "lib<name>.so" in the program's
// folder, loading the module first; null, with the reason in *error, when
// either fails.
QFunctionPointer resolve(const char *name, const char *symbol, QString *error);

}  // namespace ProgramModule
