#!/usr/bin/env bash
# Installs the build tree BUILD into PREFIX, as a user would:
#   install_into.sh BUILD PREFIX
# Tests install at the same time; each install rewrites the build tree's
# install_manifest.txt, so they take turns for that step only.
set -euo pipefail
exec flock "$1/.install.lock" cmake --install "$1" --prefix "$2" >/dev/null
