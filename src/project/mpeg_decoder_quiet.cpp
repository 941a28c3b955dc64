#include "project/mpeg_decoder_quiet.h"

#include <dlfcn.h>
#include <mpg123.h>

namespace {

using NewHandle = mpg123_handle* (*)(const char*, int*);

// The library's own mpg123_new, the next one after this program's.
NewHandle libraryNewHandle() {
  static const NewHandle library = reinterpret_cast<NewHandle>(dlsym(RTLD_NEXT, "mpg123_new"));
  return library;
}

}  // namespace

// Found by libsndfile in place of the library's: the same handle, quiet.
extern "C" mpg123_handle* mpg123_new(const char* decoder, int* error) {
  const NewHandle library = libraryNewHandle();
  if (library == nullptr) {
    if (error != nullptr) *error = MPG123_ERR;
    return nullptr;
  }
  mpg123_handle* handle = library(decoder, error);
  if (handle != nullptr) mpg123_param2(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
  return handle;
}

namespace talvoro {

bool mpegDecoderQuiet() { return libraryNewHandle() != nullptr; }

}  // namespace talvoro
