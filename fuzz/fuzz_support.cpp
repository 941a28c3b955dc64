#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace talvoro::fuzzing {

const std::string& scratchDir() {
  static const std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() /
                ("talvoro-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return dir;
}

std::string writeInput(const std::uint8_t* data, std::size_t size, const char* name) {
  const std::string path = scratchDir() + "/" + name;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
  return path;
}

AttachedProject::AttachedProject() { project.attach(host, nullptr, clock, text); }

}  // namespace talvoro::fuzzing
