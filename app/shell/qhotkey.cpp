#include "shell/qhotkey.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(logQHotkey, "QHotkey")
}

QHotkey::QHotkey(const QKeySequence &shortcut, bool autoRegister, QObject *parent)
    : QObject(parent), keySequence(shortcut) {
  qCInfo(logQHotkey).noquote() << "Global hot keys are not available yet:"
                               << shortcut.toString(QKeySequence::PortableText)
                               << (autoRegister ? "is not registered" : "stays unregistered");
}
