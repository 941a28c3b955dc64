#include "platform/file_error.h"

#include <cerrno>
#include <cstring>

namespace talvoro {

std::string fileErrorText(int error) {
  if (error == EISDIR || error == EINVAL) return "通常のファイルではありません";
  return std::strerror(error);
}

}  // namespace talvoro
