#pragma once
// Settings the tracker derives from its F0Params and the sample rate R
// (roundHalfAway to the nearest integer, halves away from zero; "/" between
// integers truncates). At 44.1 kHz with the defaults: step 441, window 441,
// lags 55 .. 441 (387), span 883, 195 peaks, backtrack 50 .. 100, jump weight
// 2, 18 frames a block, lead 1213, block 9151 stepping 7938, ring 150, D 22.

#include "pitch/f0_params.h"

namespace talvoro {

struct TrackerSettings {
  int stepSamples = 0;
  int windowSamples = 0;
  float secondsPerFrame =
      0.0f;  // stepSamples / R in single precision, as the tracker's constants use it
  int minLag = 0;
  int maxLag = 0;
  int lagCount = 0;
  int correlationSpan = 0;
  int maxPeaks = 0;
  float ln2 = 0.0f;
  int minBacktrack = 0;
  int maxBacktrack = 0;
  float perLagCost = 0.0f;
  float jumpWeight = 0.0f;
  int framesPerBlock = 0;
  int blockLead = 0;
  int blockLength = 0;
  int blockStep = 0;
  int ringSize = 0;
  int decimation = 1;
};

// The frame step in samples: `frameIntervalSeconds` x R rounded to whole samples,
// at least 1. Expects an interval and rate the run's parameter check accepts.
int frameStepSamples(float frameIntervalSeconds, int sampleRate);

// Seconds from one analysis frame to the next, frameStepSamples / R: the time
// frame k stands for is k times this (0.01 s at 44.1 kHz, 220 / 22050 s at
// 22.05 kHz). Without a rate, or with an interval no run could step by (not
// positive, or more samples than a frame index can count), the interval itself,
// as the decimal it was written as (0.01, not the float 0.00999999978).
double secondsPerFrame(float frameIntervalSeconds, int sampleRate);

// Expects parameters that passed the run's parameter check.
TrackerSettings deriveSettings(const F0Params& params, int sampleRate);

// 0 when samples < lead, else (samples − lead) / step.
int countFrames(int samples, int lead, int step);

}  // namespace talvoro
