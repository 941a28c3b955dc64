#pragma once
// Runs the built talvoro-cli program with arguments and collects its exit code,
// standard output and standard error.

#include <string>
#include <vector>

namespace talvoro::testing {

struct CliRun {
  int exitCode = -1;  // -1 when the program did not exit normally (a crash)
  std::string out;
  std::string err;
};

CliRun runCli(const std::vector<std::string>& arguments);
// The same with LC_ALL and LANG set to `locale` for the program.
CliRun runCliUnder(const std::string& locale, const std::vector<std::string>& arguments);
// The same with environment variables ("NAME=value") added for the program.
CliRun runCliWith(const std::vector<std::string>& environment,
                  const std::vector<std::string>& arguments);
// Runs another program (such as a copy of talvoro-cli) the same way.
CliRun runProgram(const std::string& program, const std::vector<std::string>& arguments);

// The built talvoro-cli.
std::string cliProgram();

// Runs the system's python with a script from tests/cli or examples/ and its
// arguments; returns the same record.
CliRun runPython(const std::string& script, const std::vector<std::string>& arguments);

// The repository's root folder.
std::string sourcePath(const std::string& relative);

}  // namespace talvoro::testing
