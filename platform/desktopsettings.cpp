/*
 * Reads and writes the desktop's wallpaper and screen saver settings through two GSettings
 * objects. Both are created together in open(), which returns null unless both schemas are
 * installed, so the other methods use them without checking. Setters write first and then wait for
 * the change to be stored; the dark picture key is checked once at opening and guards each access
 * to it.
 */
#include "platform/desktopsettings.h"

#include <gio/gio.h>

#include "platform/platformlog.h"

namespace Platform {

namespace {

const char kBackgroundSchema[] = "org.gnome.desktop.background";
const char kScreenSaverSchema[] = "org.gnome.desktop.screensaver";
const char kDarkPictureKey[] = "picture-uri-dark";

// Looks the schema up first because g_settings_new() aborts the program when it isn't installed.
// TRUE extends the lookup to parent sources. The caller owns the returned object; on null,
// *hasDarkPicture is left as it was.
GSettings *openSchema(const char *id, bool *hasDarkPicture = nullptr) {
  GSettingsSchemaSource *source = g_settings_schema_source_get_default();
  GSettingsSchema *schema = source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
  if (!schema) return nullptr;
  if (hasDarkPicture) *hasDarkPicture = g_settings_schema_has_key(schema, kDarkPictureKey);
  g_settings_schema_unref(schema);
  return g_settings_new(id);
}

// GLib returns a newly allocated string, so it is copied into the QString and then freed.
QString stringOf(GSettings *settings, const char *key) {
  gchar *value = g_settings_get_string(settings, key);
  const QString text = QString::fromUtf8(value);
  g_free(value);
  return text;
}

// The set call runs as this function's argument, so it comes before the sync. GSettings writes are
// asynchronous; the sync blocks until they are through, which matters if the process ends soon
// after. A key that isn't writable gives false.
bool written(GSettings *settings, gboolean done) {
  g_settings_sync();
  return done && settings;
}

}  // namespace

struct DesktopSettings::Schemas {
  GSettings *background = nullptr;
  GSettings *screenSaver = nullptr;
  bool hasDarkPicture = false;
  // Either pointer may be null here, when open() found only one of the schemas.
  ~Schemas() {
    if (background) g_object_unref(background);
    if (screenSaver) g_object_unref(screenSaver);
  }
};

std::unique_ptr<DesktopSettings> DesktopSettings::open() {
  auto schemas = std::make_unique<Schemas>();
  schemas->background = openSchema(kBackgroundSchema, &schemas->hasDarkPicture);
  schemas->screenSaver = openSchema(kScreenSaverSchema);
  if (!schemas->background || !schemas->screenSaver) {
    logUnavailableOnce("Desktop wallpaper and screen saver settings", "the desktop has no GSettings schemas for them");
    return nullptr;
  }
  return std::unique_ptr<DesktopSettings>(new DesktopSettings(std::move(schemas)));
}

DesktopSettings::DesktopSettings(std::unique_ptr<Schemas> schemas) : m_schemas(std::move(schemas)) {}

// Defined here, where Schemas is complete, because unique_ptr needs the full type to delete it.
DesktopSettings::~DesktopSettings() = default;

QString DesktopSettings::wallpaperUri() const { return stringOf(m_schemas->background, "picture-uri"); }

bool DesktopSettings::setWallpaperUri(const QString &uri) {
  GSettings *settings = m_schemas->background;
  return written(settings, g_settings_set_string(settings, "picture-uri", uri.toUtf8().constData()));
}

bool DesktopSettings::hasDarkWallpaper() const { return m_schemas->hasDarkPicture; }

QString DesktopSettings::darkWallpaperUri() const {
  // GSettings aborts on a key the schema lacks, so the check must come before the read.
  return hasDarkWallpaper() ? stringOf(m_schemas->background, kDarkPictureKey) : QString();
}

bool DesktopSettings::setDarkWallpaperUri(const QString &uri) {
  if (!hasDarkWallpaper()) return false;
  GSettings *settings = m_schemas->background;
  return written(settings, g_settings_set_string(settings, kDarkPictureKey, uri.toUtf8().constData()));
}

QString DesktopSettings::pictureOptions() const { return stringOf(m_schemas->background, "picture-options"); }

bool DesktopSettings::setPictureOptions(const QString &options) {
  GSettings *settings = m_schemas->background;
  return written(settings, g_settings_set_string(settings, "picture-options", options.toUtf8().constData()));
}

bool DesktopSettings::screenSaverEnabled() const {
  return g_settings_get_boolean(m_schemas->screenSaver, "idle-activation-enabled");
}

// Affects only activation on idle; no other screen saver key is written.
bool DesktopSettings::setScreenSaverEnabled(bool enabled) {
  GSettings *settings = m_schemas->screenSaver;
  return written(settings, g_settings_set_boolean(settings, "idle-activation-enabled", enabled));
}

}  // namespace Platform
