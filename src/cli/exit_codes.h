#pragma once
// Exit codes of talvoro-cli.

namespace talvoro::exitcode {

inline constexpr int success = 0;
// Something asked for was not done (a file failed, a label line was refused,
// an output could not be written). The messages on standard error say what.
inline constexpr int failure = 1;
// The command line itself was wrong.
inline constexpr int usage = 2;

}  // namespace talvoro::exitcode
