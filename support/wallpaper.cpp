#include "support/wallpaper.h"

// GIO before Qt: its headers name struct members "signals".
#include <gio/gio.h>

#include <QFileInfo>
#include <QUrl>

#include "shell/writelog.h"

namespace {

const char kBackgroundSchema[] = "org.gnome.desktop.background";

// The installed schema, or null; a schema that is not installed would make
// g_settings_new() abort the program.
GSettingsSchema *lookUpSchema() {
  GSettingsSchemaSource *source = g_settings_schema_source_get_default();
  return source ? g_settings_schema_source_lookup(source, kBackgroundSchema, TRUE) : nullptr;
}

}  // namespace

QString WallPaper::backgroundUri(const QString &location) {
  if (location.isEmpty()) return QString();
  const QUrl url(location);
  if (url.isValid() && url.scheme() == QLatin1String("file")) return url.toString(QUrl::FullyEncoded);
  return QUrl::fromLocalFile(location).toString(QUrl::FullyEncoded);
}

bool WallPaper::setPreviousBackground(const QString &location) {
  const QByteArray uri = backgroundUri(location).toUtf8();
  if (uri.isEmpty()) return false;
  // A picture that is gone would leave the desktop without a background.
  const QString path = QUrl::fromEncoded(uri).toLocalFile();
  if (!QFileInfo(path).isFile()) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Original WallPaper at [ %s ] not found ...", path.toUtf8().constData());
    return false;
  }
  TRACE_LOG(LOG_SEVERITY_INFO, "Original WallPaper at [ %s ]  ...", path.toUtf8().constData());
  GSettingsSchema *schema = lookUpSchema();
  if (!schema) {
    TRACE_LOG(LOG_SEVERITY_WARNING, "Desktop background settings are not installed");
    return false;
  }
  const bool hasDarkPicture = g_settings_schema_has_key(schema, "picture-uri-dark");
  g_settings_schema_unref(schema);

  GSettings *settings = g_settings_new(kBackgroundSchema);
  bool set = g_settings_set_string(settings, "picture-uri", uri.constData());
  if (hasDarkPicture) set = g_settings_set_string(settings, "picture-uri-dark", uri.constData()) && set;
  g_settings_sync();
  g_object_unref(settings);
  TRACE_LOG(LOG_SEVERITY_INFO, "Desktop background restored: %d", int(set));
  return set;
}
