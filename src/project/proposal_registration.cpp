#include "project/proposal_registration.h"

#include <algorithm>
#include <vector>

#include "transcription/morae.h"

#include "project/lyric_encoding.h"

namespace talvoro {
namespace {

// The longest part of `range` that no used syllable covers.
FrameRange longestFree(const SyllableTable& syllables, FrameRange range) {
  std::vector<FrameRange> taken;
  for (const Syllable& slot : syllables) {
    if (slot.used() && slot.startFrame < range.end && slot.endFrame > range.start) {
      taken.push_back({slot.startFrame, slot.endFrame});
    }
  }
  std::sort(taken.begin(), taken.end(),
            [](const FrameRange& a, const FrameRange& b) { return a.start < b.start; });
  FrameRange best{range.start, range.start};
  std::int32_t from = range.start;
  const auto consider = [&](std::int32_t to) {
    if (to - from > best.end - best.start) best = {from, to};
  };
  for (const FrameRange& t : taken) {
    consider(std::min(t.start, range.end));
    from = std::max(from, t.end);
  }
  consider(range.end);
  return best;
}

}  // namespace

ProposalTracks proposalTracks(const VoiceProject& project) {
  ProposalTracks tracks{project.tracks().f0(), project.tracks().volume(),
                        project.secondsPerFrame()};
  const SignalBuffer& signal = project.recording().signal();
  const auto end = std::clamp<std::int32_t>(signal.endSample, 0, signal.capacity);
  if (signal.sampleRate > 0 && end > 0 && static_cast<std::size_t>(end) <= signal.samples.size()) {
    tracks.signal.samples =
        std::span<const std::int16_t>(signal.samples.data(), static_cast<std::size_t>(end));
    tracks.signal.sampleRate = signal.sampleRate;
    tracks.signal.frameSamples = project.secondsPerFrame() * signal.sampleRate;
  }
  return tracks;
}

ProposalRegistration registerProposals(SyllableTable& syllables,
                                       std::span<const FrameRange> proposals,
                                       std::int32_t frameCount, std::int32_t shortestFrames,
                                       std::string_view utf8Lyric) {
  ProposalRegistration report;
  const std::int32_t lastFrame = frameCount - 1;
  const std::string lyric = encodeLyric(utf8Lyric).cp932;
  // Adding selects each new syllable; the selection the user had stays.
  const std::int32_t selected = syllables.selected();
  for (const FrameRange& proposal : proposals) {
    const FrameRange clamped{std::max(proposal.start, 0), std::min(proposal.end, lastFrame)};
    const FrameRange free = longestFree(syllables, clamped);
    if (free.end - free.start < std::max(shortestFrames, 1)) {
      ++report.dropped;
      continue;
    }
    if (syllables.add(free.start, free.end, lyric) != SyllableRefusal::none) {
      // The free stretch overlaps nothing, so only a full table refuses it.
      report.tableFull = true;
      ++report.dropped;
      continue;
    }
    ++report.registered;
    report.ranges.push_back(free);
    if (free != clamped) ++report.cut;
  }
  syllables.select(selected);
  return report;
}

ProposalRegistration registerProposals(VoiceProject& project, std::span<const FrameRange> proposals,
                                       std::string_view utf8Lyric) {
  ProposalRegistration report =
      registerProposals(project.syllables(), proposals, project.frameCount(),
                        shortestNoteFrames(project.secondsPerFrame()), utf8Lyric);
  project.markProposedSyllables(report.ranges);
  return report;
}

bool realignProposalsToMorae(VoiceProject& project, FrameRange within,
                             std::span<const FrameRange> registered,
                             const std::vector<std::string>& morae) {
  if (morae.empty() || registered.empty()) return false;
  SyllableTable& syllables = project.syllables();
  std::vector<std::size_t> slots;
  for (const FrameRange& range : registered) {
    const auto slot = std::find_if(syllables.begin(), syllables.end(), [&](const Syllable& s) {
      return s.used() && s.startFrame == range.start && s.endFrame == range.end;
    });
    if (slot == syllables.end()) return false;
    slots.push_back(static_cast<std::size_t>(slot - syllables.begin()));
  }
  const ProposalResult aligned =
      proposeSyllables(proposalTracks(project), within, moraOnsets(morae));
  for (const std::size_t slot : slots) syllables.put(slot, Syllable{});
  const ProposalRegistration added =
      registerProposals(project, aligned.syllables, placeholderLyric);
  std::int32_t first = -1;
  if (!added.ranges.empty()) {
    const auto slot = std::find_if(syllables.begin(), syllables.end(), [&](const Syllable& s) {
      return s.used() && s.startFrame == added.ranges.front().start;
    });
    first = static_cast<std::int32_t>(slot - syllables.begin());
  }
  syllables.select(first);
  return true;
}

}  // namespace talvoro
