#include "test_document.h"

#include <QtTest>
#include <cmath>

#include "modal_answerer.h"

namespace talvoro::testing {

std::unique_ptr<VoiceProject> makeTestDocument(ui::EditorWindow& /*window*/,
                                               const TestDocumentLength& length) {
  auto project = std::make_unique<VoiceProject>();
  VoiceProject& p = *project;

  // Envelope geometry of a 16-bit mono 44100 Hz import.
  constexpr int blockAlign = 2;
  constexpr int bytesPerSecond = 88200;
  Recording& recording = p.recording();
  const auto dataBytes = static_cast<std::int32_t>(length.seconds * bytesPerSecond);
  recording.setLayout(WaveFormat{1, 1, 44100, bytesPerSecond, blockAlign, 16, 18}, dataBytes);
  const EnvelopeGeometry geometry = envelopeGeometry(recording.format(), dataBytes);
  std::vector<std::uint8_t> maxY(geometry.columnCount, 65);
  std::vector<std::uint8_t> minY(geometry.columnCount, 65);
  for (int c = 0; c < geometry.columnCount; ++c) {
    const double t = c * static_cast<double>(geometry.secondsPerColumn);
    const int swing = static_cast<int>(50 * std::fabs(std::sin(t * 3.0)));
    maxY[c] = static_cast<std::uint8_t>(65 - swing);
    minY[c] = static_cast<std::uint8_t>(65 + swing);
  }
  recording.setEnvelope(geometry, std::move(maxY), std::move(minY));

  // Tracks: voiced from 1 s to 4 s around 220 Hz.
  const int frames = static_cast<int>(recording.durationSeconds() / 0.01f);
  std::vector<float> f0(frames, 0.0f);
  std::vector<std::int8_t> volume(frames, 0);
  for (int k = 0; k < frames; ++k) {
    const double t = k * 0.01;
    if (t >= 1.0 && t < 4.0) f0[k] = static_cast<float>(220.0 + 30.0 * std::sin(t * 4.0));
    volume[k] = static_cast<std::int8_t>(40 + 30 * std::fabs(std::sin(t * 3.0)));
  }
  p.tracks().restore(F0Params{}, frames, std::move(f0), std::move(volume));
  return project;
}

void openTestDocument(ui::EditorWindow& window, const TestDocumentLength& length) {
  window.adoptDocument(makeTestDocument(window, length));
}

void openWaveThroughCommand(ui::EditorWindow& window, const std::string& wav) {
  ModalAnswerer answerer;
  answerer.expect(chooseFile(QString::fromStdString(wav)));
  window.onCommand(ui::menu::openWave);
  QVERIFY(window.document());
  QCOMPARE(answerer.unexpectedModals(), 0);
}

}  // namespace talvoro::testing
