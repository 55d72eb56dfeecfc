/*
 * Puts the segmentation library's background changer behind the BackgroundReplacer interface and
 * hands it out through one exported function, so the program can load this module at run time
 * without knowing the library's types.
 */
#include "backgroundreplacer/backgroundreplacer.h"

#include <opencv2/imgcodecs.hpp>

#include <memory>

#include "segmask/bg_change.h"

namespace {

class SegmaskReplacer : public BackgroundReplacer {
 public:
  explicit SegmaskReplacer(std::unique_ptr<Bg_change> object) : m_object(std::move(object)) {}
  unsigned char *change(unsigned char *frame) override { return m_object->change(frame); }

 private:
  std::unique_ptr<Bg_change> m_object;
};

}  // namespace

// C linkage keeps the name unmangled, so it can be resolved by the string in the header. The
// caller owns the returned object.
extern "C" __attribute__((visibility("default"))) BackgroundReplacer *plixCreateBackgroundReplacer(
    const BackgroundReplacer::Settings &settings, std::string *error) {
  try {
    std::unique_ptr<Bg_change> object;
    if (settings.picture.empty()) {
      object = std::make_unique<Bg_change>(settings.model, settings.rows, settings.cols, "BGRA", settings.useOpenCL);
    } else {
      // IMREAD_COLOR gives three BGR channels and drops alpha, although the frames are BGRA.
      const cv::Mat picture = cv::imread(settings.picture, cv::IMREAD_COLOR);
      object = std::make_unique<Bg_change>(settings.model, picture.clone(), settings.rows, settings.cols, "BGRA",
                                           settings.useOpenCL);
    }
    object->skip_rate = settings.skipRate;
    object->image_h = settings.modelHeight;
    object->image_w = settings.modelWidth;
    object->save_log(false);
    return new SegmaskReplacer(std::move(object));
  } catch (const cv::Exception &failure) {
    *error = failure.what();
    return nullptr;
  }
}
