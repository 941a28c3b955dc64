// How well the F0 column of `talvoro-cli f0` fits the truth at the times it
// prints, on a minute of generated singing (melodyF0, vowel "i") at 44.1,
// 22.05 and 11.025 kHz. A quality figure, not a timing: the program runs the
// given talvoro-cli on each take and prints, per rate,
//   best shift  the row offset s (-8 .. 8) for which the F0 of row k + s fits
//               the truth at row k's printed time best (0 when the times are right)
//   fine error  mean |cents| at the printed times, over voiced rows within
//               half an octave of the truth (the others count as gross)
//   at best     the same with the best shift applied.
// The truth of a row is the contour at its printed time plus 5 ms, the middle
// of the frame's 10 ms correlation window.
//
//   build/release/bench/bench_f0_timing_fit [path/to/talvoro-cli]

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/synth_voice.h"
#include "support/wav_fixture.h"

#ifndef TALVORO_CLI_PROGRAM
#define TALVORO_CLI_PROGRAM "talvoro-cli"
#endif

namespace {

using namespace talvoro::testing;

struct Row {
  double seconds;
  double f0;
};

std::vector<Row> printedRows(const std::string& cli, const std::string& wav) {
  std::vector<Row> rows;
  const std::string command = "'" + cli + "' f0 '" + wav + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return rows;
  char line[256];
  bool header = true;
  while (std::fgets(line, sizeof line, pipe)) {
    if (header) {
      header = false;
      continue;
    }
    Row row{};
    if (std::sscanf(line, "%lf,%lf", &row.seconds, &row.f0) == 2) rows.push_back(row);
  }
  ::pclose(pipe);
  return rows;
}

struct Fit {
  double meanCents = 0;
  int judged = 0;
  int gross = 0;
};

Fit fitWithShift(const std::vector<Row>& rows, const F0Contour& truth, int shift) {
  Fit fit;
  double sum = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const long shifted = static_cast<long>(k) + shift;
    if (shifted < 0 || shifted >= static_cast<long>(rows.size())) continue;
    const double expected = truth(rows[k].seconds + 0.005);
    const double found = rows[static_cast<std::size_t>(shifted)].f0;
    if (expected <= 0 || found <= 0) continue;
    const double cents = 1200.0 * std::log2(found / expected);
    if (std::fabs(cents) > 600) {
      ++fit.gross;
      continue;
    }
    sum += std::fabs(cents);
    ++fit.judged;
  }
  fit.meanCents = fit.judged > 0 ? sum / fit.judged : 0;
  return fit;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string cli = argc > 1 ? argv[1] : TALVORO_CLI_PROGRAM;
  constexpr double seconds = 60.0;
  const F0Contour truth = melodyF0();
  TempDir dir;
  std::printf("rate    frames  best shift  fine error  at best  gross\n");
  for (const int rate : {44100, 22050, 11025}) {
    VoiceRecipe voice;
    voice.sampleRate = rate;
    voice.seconds = seconds;
    voice.f0 = truth;
    const std::string wav = dir.path("melody-" + std::to_string(rate) + ".wav");
    writeFile(wav, synthVoiceWav(voice));

    const std::vector<Row> rows = printedRows(cli, wav);
    if (rows.empty()) {
      std::printf("%-7d no rows from %s\n", rate, cli.c_str());
      continue;
    }
    int bestShift = 0;
    Fit best = fitWithShift(rows, truth, 0);
    const Fit printed = best;
    for (int shift = -8; shift <= 8; ++shift) {
      const Fit fit = fitWithShift(rows, truth, shift);
      if (fit.judged > 0 && fit.meanCents < best.meanCents) {
        best = fit;
        bestShift = shift;
      }
    }
    std::printf("%-7d %6zu  %10d  %7.1f ct  %5.1f ct  %5d\n", rate, rows.size(), bestShift,
                printed.meanCents, best.meanCents, printed.gross);
  }
  return 0;
}
