#include "cli/picture_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "talvoro_version.h"

// TALVORO_PICTURE_MODULE_FROM_BIN: the install's module folder relative to
// the program's, from src/cli/CMakeLists.txt.

namespace talvoro {
namespace {

// The places the module may be, in the order they are tried: beside the
// program and where the install puts it.
std::vector<std::filesystem::path> moduleCandidates(const std::filesystem::path& program) {
  const std::filesystem::path folder = program.parent_path();
  return {folder / pictureModuleFileName,
          (folder / TALVORO_PICTURE_MODULE_FROM_BIN / pictureModuleFileName).lexically_normal()};
}

std::string loaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown reason";
}

}  // namespace

std::unique_ptr<PictureModule> openPictureModule(ConsoleHost& host) {
  // Never the working folder: a library found there could be anyone's.
  std::error_code unknown;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", unknown);
  if (unknown) {
    host.note(std::string("cannot write pictures: the picture module ") + pictureModuleFileName +
              " is looked for beside the program, whose folder is unknown: " + unknown.message());
    return nullptr;
  }
  const std::vector<std::filesystem::path> candidates = moduleCandidates(program);
  for (const std::filesystem::path& candidate : candidates) {
    std::error_code error;
    if (!std::filesystem::exists(candidate, error)) continue;
    const std::string path = candidate.string();
    // Never closed: Qt's libraries do not expect to be unloaded.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      host.note("cannot write pictures: the picture module " + path +
                " could not be loaded: " + loaderError());
      return nullptr;
    }
    const auto entry = reinterpret_cast<PictureModuleEntry>(dlsym(module, pictureModuleEntryName));
    if (entry == nullptr) {
      host.note("cannot write pictures: " + path + " is not a picture module of talvoro-cli");
      return nullptr;
    }
    std::unique_ptr<PictureModule> pictures(entry(talvoroVersion));
    if (!pictures) {
      host.note("cannot write pictures: the picture module " + path +
                " belongs to another version of talvoro-cli than " + talvoroVersion);
    }
    return pictures;
  }
  host.note(std::string("cannot write pictures: the picture module ") + pictureModuleFileName +
            " is neither in " + candidates[0].parent_path().string() + " nor in " +
            candidates[1].parent_path().string());
  return nullptr;
}

}  // namespace talvoro
