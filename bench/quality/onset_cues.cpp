// Writes the cues the syllable proposals read, frame by frame, for one
// recording, as CSV for diagnosis: the tracker's F0, the volume track, the
// signal's level, its rise, the spectral change and the share of the level in
// the vowel band (transcription/sound_cues.h), and which frames start a
// proposal without lyrics.
//
//   build/release/bench/onset_cues TAKE.wav OUT.csv

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "messages/notice_words.h"
#include "platform/number_text.h"
#include "project/proposal_registration.h"
#include "project/voice_project.h"
#include "transcription/sound_cues.h"
#include "transcription/syllable_proposals.h"

int main(int argc, char** argv) {
  using namespace talvoro;
  if (argc != 3) {
    std::fprintf(stderr, "usage: onset_cues TAKE.wav OUT.csv\n");
    return 2;
  }
  VoiceProject project;
  const OpenOutcome opened = project.importWave(argv[1]);
  if (!opened) {
    const std::string reason = opened.outcome.notice
                                   ? noticeWords(*opened.outcome.notice, Language::japanese).text
                                   : "not analysed";
    std::fprintf(stderr, "onset_cues: %s: %s\n", argv[1], reason.c_str());
    return 1;
  }
  const ProposalTracks tracks = proposalTracks(project);
  const std::int32_t frames = project.frameCount();
  const std::vector<float> levels = frameLevels(tracks.signal, frames);
  const std::vector<float> rise = levelRise(levels);
  const std::vector<float> change = spectralChange(tracks.signal, frames);
  const std::vector<float> band = vowelBandShare(tracks.signal, frames);
  std::vector<char> starts(static_cast<std::size_t>(frames), 0);
  for (const FrameRange& r : proposeSyllables(tracks, {0, frames}).syllables)
    starts[static_cast<std::size_t>(r.start)] = 1;
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "time,f0,volume,level,rise,change,band,start\n";
  const auto at = [](const std::vector<float>& v, std::int32_t k) {
    return k < static_cast<std::int32_t>(v.size()) ? v[static_cast<std::size_t>(k)] : 0.0f;
  };
  for (std::int32_t k = 0; k < frames; ++k) {
    const auto i = static_cast<std::size_t>(k);
    out << fixedText(k * project.secondsPerFrame(), 3) << ',' << fixedText(tracks.f0[i], 2) << ','
        << static_cast<int>(tracks.volume[i]) << ',' << fixedText(at(levels, k), 2) << ','
        << fixedText(at(rise, k), 2) << ',' << fixedText(at(change, k), 2) << ','
        << fixedText(at(band, k), 2) << ',' << static_cast<int>(starts[i]) << '\n';
  }
  if (!out.flush()) {
    std::fprintf(stderr, "onset_cues: %s: cannot be written\n", argv[2]);
    return 1;
  }
  return 0;
}
