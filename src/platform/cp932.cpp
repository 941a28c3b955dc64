/*
 * Strict and lossy conversions share one iconv loop and differ only in whether a bad byte ends the
 * conversion or is replaced. Each call opens and closes its own converter, so calls share no
 * state. The UTF-8 check stands apart and decodes by hand.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace talvoro {
namespace {

// Converts the whole input or nothing. With `replaceInvalid`, an invalid input
// byte is skipped and U+FFFD (UTF-8 output only) is written instead.
std::optional<std::string> convert(const char* to, const char* from, std::string_view input,
                                   bool replaceInvalid) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  std::vector<char> buffer(input.size() * 4 + 16);
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  bool ok = true;
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    std::size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), outPtr);
    if (r != static_cast<std::size_t>(-1)) continue;
    // The output so far is already appended and iconv has moved `in` on, so the next pass resumes
    // with an empty buffer.
    if (errno == E2BIG) continue;
    if (replaceInvalid) {
      out += "\xEF\xBF\xBD";
      // Skipping one byte guarantees progress, also for a character cut off at the end of the
      // input.
      ++in;
      --inLeft;
      continue;
    }
    ok = false;
    break;
  }
  if (ok) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    // A call without input writes out whatever the converter still holds to finish the text.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), outPtr);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  return out;
}

}  // namespace

std::optional<std::string> utf8ToCp932(std::string_view utf8) {
  return convert("CP932", "UTF-8", utf8, false);
}

std::optional<std::string> cp932ToUtf8(std::string_view cp932) {
  return convert("UTF-8", "CP932", cp932, false);
}

std::string cp932ToUtf8Lossy(std::string_view cp932) {
  // The fallback is reached only when iconv_open fails, since bad bytes are replaced.
  return convert("UTF-8", "CP932", cp932, true).value_or(std::string());
}

bool isWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: C0 80 decodes to 0, below 0x80, and is refused as overlong;
    // ED A0 80 gives D800, a surrogate.
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace talvoro
