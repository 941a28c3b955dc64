// A tracker run behind the host's progress notice: the notice opens and closes
// once, the progress reaches the host, and every message of the run comes back
// in the outcome as an ownerless notice, shown by the front end after the
// progress notice has closed (no longer while it is open).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "project/tracker_notice.h"
#include "support/scripted_host.h"

namespace talvoro {
namespace {

using testing::ScriptedHost;

SignalBuffer tone(int rate, double seconds) {
  SignalBuffer signal;
  signal.sampleRate = rate;
  signal.samples.resize(static_cast<std::size_t>(rate * seconds));
  for (std::size_t i = 0; i < signal.samples.size(); ++i) {
    signal.samples[i] =
        static_cast<std::int16_t>(std::lround(8000.0 * std::sin(0.0314 * static_cast<double>(i))));
  }
  signal.endSample = static_cast<std::int32_t>(signal.samples.size());
  signal.capacity = signal.endSample;
  return signal;
}

TEST(TrackerNotice, SuccessfulRunReportsProgressAndClosesTheNotice) {
  ScriptedHost host;
  HostProgress progress(host);
  PitchTracker tracker;
  const Outcome run = runTrackerWithNotice(tracker, tone(44100, 1.0), &progress);
  EXPECT_TRUE(run);
  EXPECT_TRUE(run.warnings.empty());
  EXPECT_FALSE(run.notice);
  EXPECT_EQ(host.progressBegun, 1);
  EXPECT_EQ(host.progressEnded, 1);
  ASSERT_GT(host.progressFractions.size(), 3u);
  EXPECT_EQ(host.progressFractions.back(), 1.0);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_GT(tracker.output.count, 0);
}

TEST(TrackerNotice, FailedRunReturnsEachMessageAndClosesTheNotice) {
  struct Case {
    const char* name;
    SignalBuffer signal;
    float f0FloorHz;
    const char* text;
  };
  const Case cases[] = {
      {"empty recording", tone(44100, 0.0), 100.0f, "error: init_out_params()"},
      {"floor above ceiling", tone(44100, 0.5), 900.0f, "error: get_f0()"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHost host;
    HostProgress progress(host);
    PitchTracker tracker;
    tracker.params.f0FloorHz = c.f0FloorHz;
    const Outcome run = runTrackerWithNotice(tracker, c.signal, &progress);
    EXPECT_FALSE(run);
    EXPECT_EQ(host.progressBegun, 1);
    EXPECT_EQ(host.progressEnded, 1);
    EXPECT_TRUE(host.messages.empty()) << "nothing is shown while the notice is open";
    // Reported, the messages come after the notice has closed.
    EXPECT_FALSE(host.report(run));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, c.text);
    EXPECT_EQ(host.messages[0].caption, "Get_F0");
    EXPECT_EQ(host.messages[0].buttons, Buttons::ok);
    EXPECT_EQ(host.messages[0].owner, Owner::none);
  }
}

TEST(TrackerNotice, WarningsOfASuccessfulRunAreShown) {
  ScriptedHost host;
  HostProgress progress(host);
  PitchTracker tracker;
  const Outcome run = runTrackerWithNotice(tracker, tone(100000, 0.5), &progress);
  EXPECT_TRUE(run);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.report(run));
  ASSERT_FALSE(host.messages.empty());
  for (const testing::RecordedMessage& m : host.messages) {
    EXPECT_EQ(m.text, "Optimim order (102) exceeds that allowable (100); reduce Fs");
    EXPECT_EQ(m.owner, Owner::none);
  }
}

}  // namespace
}  // namespace talvoro
