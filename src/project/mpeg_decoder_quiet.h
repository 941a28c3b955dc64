#pragma once
// libsndfile decodes MP3 through libmpg123, whose handles print their
// warnings ("Warning: Xing stream size off by more than 1%...") straight to
// standard error, and libsndfile offers no setting to stop them. Every
// libmpg123 handle of this process is therefore made quiet as it is created:
// the program's own mpg123_new hands over to the library's and sets
// MPG123_QUIET on the new handle. A damaged MP3 still fails or reads short
// through libsndfile's results, which the reader words itself.

namespace talvoro {

// Whether the handles libsndfile creates are made quiet (false only where
// the library's mpg123_new cannot be found, as in a build without MP3).
// The reader asks before its first open, which also keeps this file's
// mpg123_new in every program that reads recordings.
bool mpegDecoderQuiet();

}  // namespace talvoro
