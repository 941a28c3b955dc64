#include "support/late_step_take.h"

#include <cmath>

#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

std::vector<std::uint8_t> lateStepTakeWav(const LateStepTake& take) {
  VoiceSpec voice;
  voice.sampleRate = take.sampleRate;
  voice.seconds = take.seconds;
  voice.f0 = gatedF0(stepF0(take.lowHz, take.highHz, take.stepAt), take.voiceFrom, take.voiceTo);
  const std::vector<float> samples = synthVoice(voice);
  std::vector<std::int16_t> pcm(samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    pcm[i] = static_cast<std::int16_t>(std::lround(samples[i]));
  }
  WavSpec layout;
  layout.sampleRate = static_cast<std::uint32_t>(take.sampleRate);
  return makeWav16(layout, pcm);
}

}  // namespace talvoro::testing
