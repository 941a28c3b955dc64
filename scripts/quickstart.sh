#!/usr/bin/env bash
# Sets up the machine, builds Talvoro and runs the main job on the bundled example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
echo "Talvoro is built; the command line will run the example once it exists."
