#pragma once
// Syllables proposed from the analysis: frame ranges where one note is sung,
// found from the F0 track (0 = unvoiced), the volume track, the frame period
// and, when given, the recording's samples. A pure function of its inputs;
// the caller registers the result.
//
// A note starts where its vowel starts: singing synthesizers sing a note's
// consonant before the note, so that its vowel falls on the note's time. A
// boundary between notes sung without a break lies after the dip of a voiced
// consonant (な ま ら: where the vowel band comes back after a nasal's or an
// /l/'s murmur), else at the start of a change of vowel, and only where
// neither the vowel nor the volume changes (one vowel carried over a melisma)
// where the pitch crosses between the two levels. After an unvoiced consonant
// or a pause a note starts where the voice does, unless the voice sets in far
// below its vowel (a murmur or a voice bar heard on its own): then where the
// level has risen to the vowel's. Where the lyrics say a nasal, a liquid or a
// glide comes after a rest, the note starts where the level rises out of its
// quieter murmur; where they say another voiced consonant comes after a gap,
// at the end of its murmur-to-vowel transition (where the spectral change
// settles and the level has risen).
//
// Voiced runs far quieter than the voice (breath or noise in a pause) are
// no notes. A proposal ends where the voice stops (an unvoiced gap of two frames or
// more), where the sung pitch settles on a new level (judged on the contour
// with the vibrato averaged out, so vibrato, glides, drift and jitter do not
// split a note), or where the volume dips clearly inside one pitch (a repeated
// syllable sung legato; a dip no deeper than the level wobbles around it, as
// a sustained sample's does, is none, nor is a quieter vowel held between
// louder notes, which the voice does not rise out of soon; with the samples,
// one shallower than a consonant's counts only with a change of spectrum),
// or, with the samples, where a smaller dip of the signal's level on one
// pitch, or a step of it between two vowels, comes with a change of spectrum
// (a consonant or a new vowel). Short octave errors of the tracker are
// folded back before the levels are judged. With a target count the proposals are merged
// across their weakest boundaries or split at their deepest volume dips until
// the count matches, when it can.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "transcription/morae.h"
#include "transcription/sound_cues.h"

namespace talvoro {

// Frames start .. end - 1.
struct FrameRange {
  std::int32_t start = 0;
  std::int32_t end = 0;
  friend bool operator==(const FrameRange&, const FrameRange&) = default;
};

// The thresholds, each with its unit. Chosen by measurement on generated
// singing (tests/project/syllable_proposal_quality_test.cpp prints the table).
struct ProposalSettings {
  // A single unvoiced frame inside a note is a tracker dropout, not a breath.
  int unvoicedGapFrames = 2;
  // With lyrics, a gap this long or longer is as clear a mark of an unvoiced
  // consonant (a stop's closure and burst, a fricative) as a rest; a shorter
  // one is as often a voiced consonant the tracker heard no voice in, or the
  // voice lost inside a loud low vowel: it counts for less, and a syllable
  // may span it (lyric_alignment.h: BoundaryCandidate::silence, forcedGap).
  double unvoicedConsonantSeconds = 0.050;
  // Voiced runs and notes shorter than this are consonants, breaths or
  // tracker noise, not sung notes.
  double shortestNoteSeconds = 0.060;
  // A new pitch level is at least this far from the previous one: well above
  // what drift and the averaged-out vibrato leave, below a semitone.
  double levelStepCents = 60.0;
  // ... and held at least this long, so that a scoop or an overshoot does not
  // count as a note.
  double levelHoldSeconds = 0.080;
  // ... during which the averaged contour moves less than this: a glide still
  // under way is not a level yet, while what a wide vibrato leaves after the
  // averaging stays below it.
  double levelSpreadCents = 90.0;
  // The vibrato is averaged out over about one vibrato period (4-8 Hz:
  // 125-250 ms); longer windows would smear 150 ms notes.
  double vibratoWindowSeconds = 0.160;
  // A level held on the contour itself (no vibrato to average out, so fast
  // notes keep their sharp steps) moves less than this during the hold time.
  double flatSpreadCents = 40.0;
  // A level found on the averaged contour is followed on the contour itself
  // once that stays this flat for this long: a note without vibrato (the
  // averaging would smear the next step of fast notes). The crest of a slow,
  // wide vibrato is flat for less.
  double flatNoteSeconds = 0.150;
  // Two neighbouring stretches this long that stay within the flat spread
  // and lie a level step apart are two notes (fast notes sung without
  // vibrato). The crest of a ±90 cent vibrato at 4 Hz stays within the
  // spread for about 80 ms: at 90 ms such crests already split notes.
  double plateauSeconds = 0.100;
  // The current level follows drift over this much of the recent contour.
  double driftWindowSeconds = 0.300;
  // Jitter and single-frame tracker errors are removed by a median over this
  // many frames first (odd).
  int jitterMedianFrames = 5;
  // An octave error: a jump of 1200 cents within this tolerance ...
  double octaveToleranceCents = 100.0;
  // ... that returns within this time (or touches the end of the run).
  double octaveReturnSeconds = 0.150;
  // A legato repeat: the volume falls this far below both sides ...
  double volumeDipDecibels = 6.0;
  // ... for at least this long (the volume track itself averages over 40 ms,
  // so a short consonant shows as a wider, shallower dip).
  double volumeDipSeconds = 0.020;
  // How far to each side of a dip the levels it is compared with are looked for.
  double volumeDipReachSeconds = 0.200;
  // A repeat on one pitch needs a dip this many times deeper than the level
  // wobbles anyway between these distances on either side of it (the
  // narrower side counts): a sustained sample's slow wobble of the level is
  // no new syllable. Out to 200 ms a side holds a whole period of a 5 Hz
  // swing (a sampled voice's tremolo, the level a vibrato moves through the
  // formants), so that its own crests and troughs are measured.
  double dipOverWobble = 1.5;
  double wobbleNearSeconds = 0.060;
  double wobbleFarSeconds = 0.200;
  // A note starts where its vowel starts. A boundary between touching notes
  // moves to the end of a voiced consonant's dip: the steepest rise of the
  // signal's level from this much before it to this much after it ...
  double vowelSearchBackSeconds = 0.100;
  double vowelSearchSeconds = 0.200;
  // ... when the level rises at least this much over two frames there (the
  // level a vibrato moves through the formants rises more slowly) ...
  double vowelSteepestRiseDecibels = 3.0;
  // ... while the pitch moves less than this over those 40 ms ...
  double glidingCents = 200.0;
  // ... and the lowest level before the rise lies this far below both the
  // vowel's first 40 ms and the loudest level this long before the boundary.
  double vowelDipDecibels = 1.5;
  double vowelBeforeSeconds = 0.200;
  // A dip this deep is a consonant's; a shallower one yields to a change of
  // vowel: the first frame of the strongest peak of spectral change from
  // this much before the boundary to this much after it (a glide of up to
  // 200 ms from the new note's start crosses between the two levels up to
  // 100 ms after the vowel changed, and its level is read a little later) ...
  double consonantDipDecibels = 9.0;
  double vowelChangeBackSeconds = 0.150;
  double vowelChangeAheadSeconds = 0.050;
  // ... that reaches this many dB and this many times the median change of
  // the two notes (steady singing changes little from frame to frame).
  double vowelChangeDecibels = 4.0;
  double vowelChangeContrast = 4.0;
  // Noise moves the envelope of every frame, and so the median change, but
  // not the peaks at a change of vowel as much: the median is taken without
  // this share of the noise's own change (heard in the pauses; subtracted in
  // quadrature) when the noise floor lies this close below the voice, fading
  // out up to this distance (noise 30 dB down no longer colours the voice's
  // envelope).
  double noiseShareOfChange = 0.6;
  double noiseFullBelowVoiceDecibels = 20.0;
  double noiseHeardBelowVoiceDecibels = 30.0;
  // With the samples, a repeat on one pitch is also heard: a clear peak of
  // spectral change (as a change of vowel is found above) inside a dip of the
  // signal's level this deep below the syllable before and the vowel after,
  // or where the level steps this far between the two vowels (held steady
  // within it on either side: vowels differ in loudness, often by more than
  // a legato join dips) ...
  double heardRepeatDipDecibels = 3.0;
  // ... the step with a peak this many times as clear as a change of vowel
  // needs, lasting more than one frame (the seams where a held note's
  // recording is joined from pieces jump in level and envelope at once).
  double heardRepeatStepContrast = 2.0;
  // With the samples, a volume dip on one pitch shallower than a consonant's
  // (above) parts a repeat only with a peak of spectral change within
  // `vowelSearchBackSeconds` of it that reaches `vowelChangeDecibels` and
  // this many times the median change of the two notes: the tremolo of a
  // sustained sample and the level of its release change the spectrum no
  // more than the held note does.
  double shallowRepeatChangeContrast = 2.0;
  // With lyrics, a note after a pause whose mora starts with a nasal, a
  // liquid or a glide (な ま ら わ や) starts at its vowel, not where the
  // consonant's murmur sets the voice in: the murmur is quieter than the
  // vowel, however its spectrum moves, and the vowel starts at the first frame
  // whose level comes within this of the loudest level ...
  double vowelAboveMurmurDecibels = 3.0;
  // ... over this much from where the voice is heard ...
  double vowelReachSeconds = 0.100;
  // ... when the voice stopped for at least this long before it: a rest
  // between phrases, not a stop's closure, which the tracker hears as a gap
  // too but which lasts far less.
  double pauseSeconds = 0.200;
  // After a pause a voiced stop or fricative (が ざ だ ば) starts at its
  // vowel as well, where the voice sets in with a voice bar at least this far
  // below the vowel (the closed mouth lets little out; where the voice sets
  // in nearer the vowel's level, the tracker heard no bar, and the rule
  // below holds). Without lyrics, a voice that sets in this far below the
  // level it reaches within `vowelReachSeconds` after a pause begins with a
  // murmur or a voice bar all the same, and its note starts at the vowel (a
  // sampled voice's swell and a breathy onset rise out of less).
  double heardMurmurBelowVowelDecibels = 20.0;
  // A note with a voiced consonant after a closure's gap, or after a pause
  // without such a murmur or voice bar, starts where the spectral change of
  // the murmur-to-vowel transition has settled: where the
  // spectral change of the murmur-to-vowel transition has settled below this
  // on two frames in a row (one frame before the first of them) ...
  double settledChangeDecibels = 3.0;
  // ... searched this far after the voicing onset ...
  double murmurSearchSeconds = 0.150;
  // ... when that lies at least this far after the onset (a bare vowel's
  // attack settles sooner) ...
  double shortestMurmurSeconds = 0.030;
  // ... and the vowel's first 40 ms are this much louder than the murmur.
  double murmurRiseDecibels = 4.0;
  // A boundary between touching notes before a nasal or an /l/ lies at the
  // start of its murmur, which keeps the level and the pitch of a vowel but
  // little of its share in the vowel band (sound_cues.h: vowelBandShare). The
  // vowel starts where that share comes back: the steepest rise of the share
  // from two frames before the boundary to this much after it ...
  double murmurEndSearchSeconds = 0.100;
  // ... when the lowest share from three frames before the boundary up to the
  // rise lies this far below both the highest share of the earlier vowel
  // (over vowelBeforeSeconds) and the mean share of the vowel's first 40 ms.
  double murmurBandDipDecibels = 2.0;
  // The murmur is sung on the new note: the pitch moves less than this from
  // the boundary to two frames past the rise (a glide moves the harmonics
  // through the formants, which moves the band's share as well).
  double murmurPitchCents = 100.0;
  // Without lyrics the murmur must have begun by the boundary (where the
  // pitch or the spectrum turned): the share there has fallen at least this
  // part of the way to the dip's lowest. A share that falls only after the
  // boundary is the new vowel's own, or its glide's.
  double murmurBegunPart = 1.0 / 3.0;
  // With the samples, a voiced run whose loudest frame stays this far below
  // the median level of the voiced frames is breath or noise in a pause that
  // the tracker took for voice, not a sung note.
  double quietRunDecibels = 25.0;
  // The volume track counts 40 log10 of the envelope's excursion: two units
  // for every decibel of amplitude.
  double volumeUnitsPerDecibel = 2.0;
};

struct ProposalTracks {
  std::span<const float> f0;            // Hz per frame, 0 = unvoiced
  std::span<const std::int8_t> volume;  // volume track units per frame
  double secondsPerFrame = 0.01;        // the project's VoiceProject::secondsPerFrame()
  // The recording's samples; without them the boundaries are placed from the
  // tracks alone.
  ProposalSignal signal = {};
};

struct ProposalResult {
  std::vector<FrameRange> syllables;  // in time order, never overlapping
  int foundCount = 0;                 // before any matching to a target
  std::optional<int> targetCount;     // as asked for
  // True when there was no target or the target was reached.
  bool countMatched = true;
};

// The shortest note of the settings in frames of `secondsPerFrame`, at least 1.
std::int32_t shortestNoteFrames(double secondsPerFrame, const ProposalSettings& settings = {});
// Half the window the vibrato is averaged out over, in frames of
// `secondsPerFrame`: the half window of the steady-part pitch of a proposed
// note (note_choice.h: steadySemitone).
int vibratoHalfWindowFrames(double secondsPerFrame, const ProposalSettings& settings = {});

// Proposes syllables over the frames of `within` (clamped to the tracks).
ProposalResult proposeSyllables(const ProposalTracks& tracks, FrameRange within,
                                std::optional<int> targetCount = std::nullopt,
                                const ProposalSettings& settings = {});

// As many syllables as there are morae, each mora's onset telling what to
// look for where it begins (lyric_alignment.h): the morae are aligned to the
// cues of the tracks and the signal. Without the signal, or where the voice
// stops more often than there are morae, the count is matched as above.
ProposalResult proposeSyllables(const ProposalTracks& tracks, FrameRange within,
                                std::span<const MoraOnset> morae,
                                const ProposalSettings& settings = {});

}  // namespace talvoro
