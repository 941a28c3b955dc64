#!/usr/bin/env bash
# Sets up the machine, builds Talvoro (Release) and does the main job on the
# bundled example (examples/phrase.wav): the syllables proposed from the
# recording, the example's lyrics poured into them, and every output under
# out/example/: the project, a VSQ sequence, a MIDI file with the lyrics, an
# OpenUtau project, a MusicXML score, a label file and a picture of the views.
# On a machine with a display it then opens the editor on that project.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target talvoro-cli

out=out/example
mkdir -p "$out"
# The lyrics are the third column of the example's labels: あおいそらしろいくも.
lyrics=$(cut -f3 examples/phrase.txt | tr -d '\n')
"$build/src/cli/talvoro-cli" convert examples/phrase.wav --auto-syllables --lyrics "$lyrics" \
  --out-dir "$out" --mid-lyrics --ustx "$out/phrase.ustx" --musicxml "$out/phrase.musicxml" \
  --labels-out "$out/phrase-syllables.txt"

echo
echo "The example is converted; the files are in $(pwd)/$out:"
echo "  project   $out/phrase.tlo               open it in the editor, talvoro"
echo "  VSQ       $out/phrase.vsq               a VSQ editor (notes, lyrics, phonemes, pitch, dynamics)"
echo "  MIDI      $out/phrase.mid               any sequencer or MIDI import (notes with their lyrics)"
echo "  USTX      $out/phrase.ustx              OpenUtau (notes, lyrics, sung pitch, dynamics)"
echo "  MusicXML  $out/phrase.musicxml          MuseScore or any notation program (the score)"
echo "  labels    $out/phrase-syllables.txt     an audio editor's label track, or talvoro-cli labels"
echo "  picture   $out/phrase.png               any image viewer (the editor's four views)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if cmake --build "$build" -j "$(nproc)" --target talvoro; then
    "$build/src/ui/talvoro" "$(pwd)/$out/phrase.tlo" >/dev/null 2>&1 &
    echo "The editor is open on $out/phrase.tlo."
  else
    echo "The editor could not be built; the files above are ready all the same."
  fi
else
  echo "No display here; on a desktop, open the project with: $build/src/ui/talvoro $out/phrase.tlo"
fi
