#pragma once
// Writes recordings in every format libsndfile writes (FLAC, AIFF, Ogg, MP3,
// WAV of any width, ...) from samples made in code, for the tests of the
// recording reader. Formats are libsndfile's codes (major | subtype).

#include <cstdint>
#include <string>
#include <vector>

namespace talvoro::testing {

// Whether libsndfile here writes the format at this rate and channel count:
// it tries, at `path`, and removes what it made.
bool canWriteRecording(const std::string& path, int sndfileFormat, int sampleRate, int channels);

// Interleaved 16-bit samples, widened by libsndfile as the format needs
// (a 24-bit file holds them times 256, a float file divided by 32768).
bool writeRecording(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                    const std::vector<std::int16_t>& samples);

// Interleaved samples written as they are: floats into a float file unscaled
// (1.0 is full scale), and into an integer file scaled by full scale.
bool writeRecordingFloats(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                          const std::vector<float>& samples);

// Interleaved 32-bit integer samples; an integer file of fewer bits keeps
// their top bits.
bool writeRecordingInts(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                        const std::vector<std::int32_t>& samples);

}  // namespace talvoro::testing
