/*
 * Shows the chosen background behind the frames of the camera preview. A choice is only recorded;
 * the next frame starts the picture cut on a worker thread, and a later frame that finds the cut
 * done builds the replacer from the configuration and the cut file. From then on frames go through
 * that object until the choice or the frame size changes. A build or frame that fails is logged,
 * and the frame is returned as it came, so the preview goes on without the effect.
 */
#include "preferences/backgroundpreview.h"

#include <QDir>
#include <QImage>
#include <QtConcurrent>
#include <exception>

#include "backgroundreplacer/backgroundreplacer.h"
#include "shell/apppaths.h"
#include "shell/backgroundmodel.h"
#include "shell/backgroundpicture.h"
#include "shell/configfileparser.h"
#include "shell/programmodule.h"
#include "shell/writelog.h"
#include "video/videosettings.h"

namespace {

// The network's input height accepted from the configuration.
constexpr int kLargestModelHeight = 4096;

// A value that is not a plain decimal number sets ok to false and gives 0, so the caller can tell
// a real 0 from an unusable entry.
int configValue(const char *key, bool *ok) {
  return ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", key).toInt(ok, 10);
}

}  // namespace

BackgroundPreview::BackgroundPreview() = default;

// A cut still running writes the file it was started for, then ends.
BackgroundPreview::~BackgroundPreview() { m_pictureCut.waitForFinished(); }

QString previewBackgroundFile() { return AppPaths::userDataFolder() + "/previewbackground.png"; }

QString preparePreviewBackground(const QString &imagePath, int width, int height, const QString &target) {
  const QImage cut = BackgroundPicture::coverFrame(imagePath, width, height);
  if (!cut.isNull()) BackgroundPicture::save(cut, target);
  return target;
}

void BackgroundPreview::choose(const QString &type, const QString &picture) {
  m_type = type;
  m_picture = picture;
  m_pictureCutSize = QSize();  // the same file may hold a new picture
  m_rebuild = true;
}

// One cut at a time: a later one started beside an earlier one could be
// overwritten by it.
bool BackgroundPreview::pictureReady(const QSize &size) {
  if (m_pictureCut.isRunning()) return false;
  if (m_pictureCutSize == size) return true;
  // Noted when the cut starts, not when it ends: while it runs the first check answers false, and
  // the first call after its end finds the size equal and answers true.
  m_pictureCutSize = size;
  m_pictureCut = QtConcurrent::run(preparePreviewBackground, m_picture, size.width(), size.height(),
                                   previewBackgroundFile());
  return false;
}

unsigned char *BackgroundPreview::process(unsigned char *frame, int width, int height) {
  if (m_type == "None") return frame;
  if (!m_object || m_rebuild || m_objectSize != QSize(width, height)) {
    if (m_type == "Image" && !pictureReady(QSize(width, height))) return frame;
    // Cleared only after the picture check, so a new choice stays requested while its cut is
    // running.
    m_rebuild = false;
    build(width, height);
  }
  if (!m_object) return frame;
  try {
    return m_object->change(frame);
  } catch (const std::exception &error) {
    if (!m_frameErrorReported)
      TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Error - %s", error.what());
    m_frameErrorReported = true;
    return frame;
  }
}

void BackgroundPreview::build(int width, int height) {
  m_object.reset();
  m_objectSize = QSize();
  m_frameErrorReported = false;
  bool widthOk = false, heightOk = false, skipOk = false;
  const int modelWidth = configValue("BackgroundReplacementModelWidth", &widthOk);
  const int modelHeight = configValue("BackgroundReplacementModelHeight", &heightOk);
  const int skipRate = configValue("BackgroundReplacementSkipRate", &skipOk);
  if (!heightOk || modelHeight <= 0 || modelHeight > kLargestModelHeight) {
    // A failed build leaves no object, so process() comes back here with the next frame; the flag
    // keeps this message to one line in the log.
    if (!m_modelHeightReported)
      TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Initialization Error - %s",
                "BackgroundReplacementModelHeight is not a usable network height");
    m_modelHeightReported = true;
    return;
  }
  if (m_type != "Image" && m_type != "Blur") return;
  QString loadError;
  const auto create = reinterpret_cast<BackgroundReplacerFactory>(
      ProgramModule::resolve(kBackgroundReplacerModule, kBackgroundReplacerFactory, &loadError));
  if (!create) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Initialization Error - %s", qPrintable(loadError));
    return;
  }
  BackgroundReplacer::Settings settings;
  settings.model = BackgroundModel::modelPath().toUtf8().toStdString();
  // The picture path also selects the kind: left empty, the module builds a blurred background.
  if (m_type == "Image") settings.picture = previewBackgroundFile().toUtf8().toStdString();
  settings.rows = height;
  settings.cols = width;
  settings.useOpenCL = QDir(VideoSettings::gpuCacheFolder()).exists();
  if (settings.useOpenCL) TRACE_LOG(LOG_SEVERITY_INFO, "Background Replacement GPU enabled");
  // Skip rate and width fall back to 0 when unreadable; the height has no fallback and ended the
  // build above.
  settings.skipRate = skipOk ? skipRate : 0;
  settings.modelHeight = modelHeight;
  settings.modelWidth = widthOk ? modelWidth : 0;
  std::string error;
  m_object.reset(create(settings, &error));
  if (!m_object) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Initialization Error - %s", error.c_str());
    return;
  }
  m_objectSize = QSize(width, height);
}
