#include "preferences/backgroundpreview.h"

#include <QDir>
#include <QImage>
#include <exception>
#include <opencv2/imgcodecs.hpp>

#include "segmask/bg_change.h"
#include "shell/apppaths.h"
#include "shell/backgroundmodel.h"
#include "shell/configfileparser.h"
#include "shell/writelog.h"
#include "video/videosettings.h"

namespace {

// The network's input height accepted from the configuration.
constexpr int kLargestModelHeight = 4096;

int configValue(const char *key, bool *ok) {
  return ConfigFileParser::getInstance()->getConfigElementsValue("QuorvantisSettings", key).toInt(ok, 10);
}

}  // namespace

BackgroundPreview::BackgroundPreview() = default;
BackgroundPreview::~BackgroundPreview() = default;

QString previewBackgroundFile() { return AppPaths::userDataFolder() + "/previewbackground.png"; }

QString preparePreviewBackground(const QString &imagePath, int width, int height, const QString &target) {
  const QImage picture(imagePath);
  if (picture.isNull() || width <= 0 || height <= 0) return target;
  const float scale = std::max(float(width) / picture.width(), float(height) / picture.height());
  const float scaledWidth = scale * picture.width();
  const float scaledHeight = scale * picture.height();
  const int x = int((scaledWidth - width) * 0.5f);
  const int y = int((scaledHeight - height) * 0.5f);
  const QImage scaled =
      picture.scaled(int(scaledWidth), int(scaledHeight), Qt::KeepAspectRatio, Qt::FastTransformation);
  scaled.copy(x, y, width, height).save(target, "PNG");
  return target;
}

void BackgroundPreview::choose(const QString &type, const QString &picture) {
  m_type = type;
  m_picture = picture;
  m_rebuild = true;
}

unsigned char *BackgroundPreview::process(unsigned char *frame, int width, int height) {
  if (m_type == "None") return frame;
  if (!m_object || m_rebuild || m_objectSize != QSize(width, height)) {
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
    if (!m_modelHeightReported)
      TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Initialization Error - %s",
                "BackgroundReplacementModelHeight is not a usable network height");
    m_modelHeightReported = true;
    return;
  }
  const QString model = BackgroundModel::modelPath();
  preparePreviewBackground(m_picture, width, height, previewBackgroundFile());
  const cv::Mat picture = cv::imread(previewBackgroundFile().toUtf8().toStdString(), cv::IMREAD_COLOR);
  const bool useOpenCL = QDir(VideoSettings::gpuCacheFolder()).exists();
  if (useOpenCL) TRACE_LOG(LOG_SEVERITY_INFO, "Background Replacement GPU enabled");
  try {
    if (m_type == "Image")
      m_object = std::make_unique<Bg_change>(model.toUtf8().toStdString(), picture.clone(), height, width, "BGRA",
                                             useOpenCL);
    else if (m_type == "Blur")
      m_object = std::make_unique<Bg_change>(model.toUtf8().toStdString(), height, width, "BGRA", useOpenCL);
  } catch (const cv::Exception &error) {
    TRACE_LOG(LOG_SEVERITY_ERROR, "Background Replacement Initialization Error - %s", error.what());
  }
  if (!m_object) return;
  m_objectSize = QSize(width, height);
  m_object->skip_rate = skipOk ? skipRate : 0;
  m_object->image_h = modelHeight;
  m_object->image_w = widthOk ? modelWidth : 0;
  m_object->save_log(false);
}
