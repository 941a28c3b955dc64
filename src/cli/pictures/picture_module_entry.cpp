// The entry point of talvoro-cli-pictures.so (cli/picture_module.h).
#include <cstring>
#include <type_traits>

#include "cli/picture_module.h"
#include "cli/pictures/offscreen_gui.h"
#include "qtsupport/png_writer.h"
#include "talvoro_version.h"

namespace talvoro {
namespace {

class OffscreenPictures final : public PictureModule {
 public:
  TextRenderer& textRenderer() override { return gui_.textRenderer(); }
  bool writePng(const Surface& picture, const std::string& path) override {
    return talvoro::writePng(picture, path);
  }

 private:
  OffscreenGui gui_;
};

}  // namespace
}  // namespace talvoro

extern "C" __attribute__((visibility("default"))) talvoro::PictureModule* talvoroOpenPictureModule(
    const char* programVersion) {
  // The interface is C++ and not kept stable between versions.
  if (std::strcmp(programVersion, talvoro::talvoroVersion) != 0) return nullptr;
  return new talvoro::OffscreenPictures;
}

static_assert(std::is_same_v<decltype(&talvoroOpenPictureModule), talvoro::PictureModuleEntry>);
