#pragma once
// The talvoro-cli command line: its subcommands, their options and the exit
// code. Every failure, including an unexpected one, ends in a message on
// standard error and a non-zero exit code.

namespace talvoro {

int runCommandLine(int argc, char** argv);

}  // namespace talvoro
