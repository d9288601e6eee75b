#!/usr/bin/env bash
# Builds the release tree and starts the keeper with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build
if [[ -x build/ui/Keymarsh ]]; then
  exec build/ui/Keymarsh "$@"
fi
echo "run.sh: the Keymarsh window is not built yet; starting kmtool instead" >&2
exec build/cli/kmtool "$@"
