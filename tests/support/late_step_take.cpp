/*
 * Gates a step between two pitches, so that the contour is 0 outside the sung stretch and the
 * samples there are silent.
 */
#include "support/late_step_take.h"

#include "support/synth_voice.h"
#include "support/wav_fixture.h"

namespace talvoro::testing {

std::vector<std::uint8_t> lateStepTakeWav(const LateStepTake& take) {
  VoiceRecipe voice;
  voice.sampleRate = take.sampleRate;
  voice.seconds = take.seconds;
  voice.f0 = gatedF0(stepF0(take.lowHz, take.highHz, take.stepAt), take.voiceFrom, take.voiceTo);
  return voiceWav16(voice);
}

}  // namespace talvoro::testing
