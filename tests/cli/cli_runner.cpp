/*
 * Builds a shell command line, runs it and gathers what the program left behind. The public
 * functions differ only in the program, the arguments and the added environment, and all go
 * through one helper, which sends both output streams to files in a temporary folder and reads
 * them back once the program has ended.
 */
#include "cli_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "support/wav_fixture.h"

namespace talvoro::testing {
namespace {

std::string quoted(const std::string& argument) {
  std::string text = "'";
  for (char c : argument) {
    if (c == '\'') {
      // A single quote cannot stand inside single quotes, so the text is closed, an escaped quote
      // added and the text opened again: it's becomes 'it'\''s'.
      text += "'\\''";
    } else {
      text += c;
    }
  }
  text.push_back('\'');
  return text;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CliRun run(const std::string& program, const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment = {}) {
  TempDir dir;
  std::string command;
  if (!environment.empty()) {
    // The variables are set through env for the child alone, so the test process and later runs
    // keep their own.
    command = "env";
    for (const std::string& assignment : environment) {
      command.push_back(' ');
      command.append(quoted(assignment));
    }
    command.push_back(' ');
  }
  command.append(quoted(program));
  for (const std::string& argument : arguments) {
    command.push_back(' ');
    command.append(quoted(argument));
  }
  // With empty standard input, a program that reads it meets the end at once instead of waiting.
  command.append(" </dev/null >");
  command.append(quoted(dir.path("out")));
  command.append(" 2>");
  command.append(quoted(dir.path("err")));
  const int status = std::system(command.c_str());
  CliRun result;
  if (status != -1 && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  result.out = slurp(dir.path("out"));
  result.err = slurp(dir.path("err"));
  return result;
}

}  // namespace

CliRun runCli(const std::vector<std::string>& arguments) {
  return run(TALVORO_CLI_PROGRAM, arguments);
}

CliRun runCliUnder(const std::string& locale, const std::vector<std::string>& arguments) {
  return run(TALVORO_CLI_PROGRAM, arguments,
             {std::string("LC_ALL=").append(locale), std::string("LANG=").append(locale)});
}

CliRun runCliWith(const std::vector<std::string>& environment,
                  const std::vector<std::string>& arguments) {
  return run(TALVORO_CLI_PROGRAM, arguments, environment);
}

CliRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
  return run(program, arguments);
}

std::string cliProgram() { return TALVORO_CLI_PROGRAM; }

CliRun runPython(const std::string& script, const std::vector<std::string>& arguments) {
  // Python takes the script as its first argument and hands the script those after it.
  std::vector<std::string> all{script};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return run(TALVORO_PYTHON, all);
}

std::string sourcePath(const std::string& relative) {
  return std::string(TALVORO_SOURCE_DIR) + "/" + relative;
}

}  // namespace talvoro::testing
