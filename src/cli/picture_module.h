#pragma once
// The picture output of talvoro-cli (the text renderer that paints the views'
// labels and lyrics with real glyphs, and the PNG writer) needs Qt Gui, whose
// libraries take several milliseconds to load and start. So it lives in a
// module of its own, talvoro-cli-pictures.so, that the program opens only when
// a command writes a picture (render, convert --png): every other command runs
// without loading Qt.
//
// The module is looked for beside the executable (as in the build tree), then
// where the install puts it: talvoro/ in the library folder, found from the
// executable's folder (../lib/talvoro for the usual layout).
// Once opened it stays loaded until the process ends, as Qt's libraries expect.
//
// Thread affinity: open, use and destroy on the main thread, one at a time.

#include <memory>
#include <string>

#include "cli/console_host.h"
#include "platform/surface.h"
#include "platform/text_renderer.h"

namespace talvoro {

// What the module gives while its GUI session runs (see
// cli/pictures/offscreen_gui.h). Destroying it ends the session.
class PictureModule {
 public:
  virtual ~PictureModule() = default;
  virtual TextRenderer& textRenderer() = 0;
  // writePng (qtsupport/png_writer.h).
  virtual bool writePng(const Surface& picture, const std::string& path) = 0;
};

// Opens the module and starts its GUI session. When that cannot be done, says
// why through `host`, naming the module, and returns null.
std::unique_ptr<PictureModule> openPictureModule(ConsoleHost& host);

inline constexpr char pictureModuleFileName[] = "talvoro-cli-pictures.so";

// The module's one exported function: a new PictureModule, or null when the
// module was built for another version of the program than `programVersion`.
inline constexpr char pictureModuleEntryName[] = "talvoroOpenPictureModule";
using PictureModuleEntry = PictureModule* (*)(const char* programVersion);

}  // namespace talvoro
