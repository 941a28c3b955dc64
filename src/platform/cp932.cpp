#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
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
    if (errno == E2BIG) continue;
    if (replaceInvalid) {
      out += "\xEF\xBF\xBD";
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
  return convert("UTF-8", "CP932", cp932, true).value_or(std::string());
}

}  // namespace talvoro
