/*
 * Passes interleaved samples to libsndfile. The writers for the three sample types share one
 * template that opens, writes and closes the file, and differ in the write function they hand it.
 * 16-bit samples bound for MP3 are turned into floats first and take the float writer's path. A
 * false result means that the file could not be opened, written in full or closed.
 */
#include "support/recording_writer.h"

#include <sndfile.h>

#include <cstdio>

namespace talvoro::testing {
namespace {

SF_INFO infoFor(int sndfileFormat, int sampleRate, int channels) {
  SF_INFO info{};
  info.format = sndfileFormat;
  info.samplerate = sampleRate;
  info.channels = channels;
  return info;
}

template <typename Sample, typename Write>
bool writeWith(const std::string& path, int sndfileFormat, int sampleRate, int channels,
               const std::vector<Sample>& samples, Write write) {
  SF_INFO info = infoFor(sndfileFormat, sampleRate, channels);
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  // Integers into a float file as fractions of full scale, as recorders
  // write floats; libsndfile would otherwise store them unscaled.
  int scaleIntegers = SF_TRUE;
  sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, &scaleIntegers, sizeof scaleIntegers);
  // The write functions count frames, one sample per channel: 2,000 stereo samples are 1,000
  // frames. `channels` must not be 0.
  const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
  const bool written = write(file, samples.data(), frames) == frames;
  // The close stands first so that it runs after a short write too; the other way round, && would
  // skip it and leak the handle.
  return sf_close(file) == 0 && written;
}

}  // namespace

bool canWriteRecording(const std::string& path, int sndfileFormat, int sampleRate, int channels) {
  SF_INFO info = infoFor(sndfileFormat, sampleRate, channels);
  if (!sf_format_check(&info)) return false;
  // Opening goes further than the format check, as it needs a working encoder and path. It also
  // truncates a file already at `path`, which is then removed.
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return false;
  sf_close(file);
  std::remove(path.c_str());
  return true;
}

bool writeRecording(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                    const std::vector<std::int16_t>& samples) {
  // libsndfile 1.2.0's MP3 encoder garbles interleaved 16-bit stereo; the
  // same samples as floats (exact fractions of full scale) encode as they
  // should.
  if ((sndfileFormat & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
    std::vector<float> fractions(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) fractions[i] = samples[i] / 32768.0f;
    return writeRecordingFloats(path, sndfileFormat, sampleRate, channels, fractions);
  }
  return writeWith(path, sndfileFormat, sampleRate, channels, samples, sf_writef_short);
}

bool writeRecordingFloats(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                          const std::vector<float>& samples) {
  return writeWith(path, sndfileFormat, sampleRate, channels, samples, sf_writef_float);
}

bool writeRecordingInts(const std::string& path, int sndfileFormat, int sampleRate, int channels,
                        const std::vector<std::int32_t>& samples) {
  return writeWith(path, sndfileFormat, sampleRate, channels, samples, sf_writef_int);
}

}  // namespace talvoro::testing
