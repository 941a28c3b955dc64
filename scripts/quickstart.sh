#!/usr/bin/env bash
# Sets up the machine, builds Talvoro (Release) and converts the bundled example
# (examples/phrase.wav with its labels examples/phrase.txt) into a project, a
# VSQ sequence, a MIDI file and a picture of the views under out/example/.
# On a machine with a display it then opens the editor on that project.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target talvoro-cli

out=out/example
mkdir -p "$out"
"$build/src/cli/talvoro-cli" convert examples/phrase.wav --labels examples/phrase.txt \
  --out-dir "$out"

echo
echo "The example is converted; the files are in $(pwd)/$out:"
echo "  project   $out/phrase.tlo"
echo "  VSQ       $out/phrase.vsq"
echo "  MIDI      $out/phrase.mid"
echo "  picture   $out/phrase.png"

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
