#pragma once
// Writes a file so that it appears whole or not at all: the bytes go to a
// fresh temporary file in the destination's folder, which replaces the
// destination by a rename only after every write and the close succeeded.
// A ReplacementFile that was not committed removes its temporary file.
//
// Thread affinity: one thread at a time.

#include <cstdint>
#include <span>
#include <string>

namespace talvoro {

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary file beside `destination`. False when it cannot.
  bool open(const std::string& destination);
  // False once any write has failed (later writes are then skipped).
  bool write(std::span<const std::uint8_t> bytes);
  // Closes the temporary file and renames it to the destination. False (and
  // nothing left behind) when an earlier write, the close or the rename failed.
  bool commit();

 private:
  void discard();

  std::string destination_;
  std::string temporaryPath_;
  int descriptor_ = -1;
  bool failed_ = false;
};

}  // namespace talvoro
