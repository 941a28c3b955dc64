#pragma once
// A ConsoleOutput writing into a temporary file whose text a test reads.

#include <cstdio>
#include <memory>
#include <string>

#include "cli/console_host.h"

namespace talvoro::testing {

class CapturedOutput {
 public:
  explicit CapturedOutput(bool showProgress = false)
      : file_(std::tmpfile(), &std::fclose), output_(file_.get(), showProgress) {}
  ConsoleOutput& output() { return output_; }
  std::string text() {
    std::fflush(file_.get());
    std::rewind(file_.get());
    std::string all;
    char buffer[512];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file_.get())) > 0) all.append(buffer, got);
    return all;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  ConsoleOutput output_;
};

}  // namespace talvoro::testing
