#!/usr/bin/env bash
# Builds and runs every test.
#   ./test.sh [--sanitize] [--locale NAME] [CTEST_ARGUMENTS...]
# --sanitize builds a separate tree with ASan and UBSan. --locale runs the
# tests in NAME (de_DE.UTF-8, fr_FR.UTF-8 or en_US.UTF-8), which the build
# makes in its own folder, so no root is needed for it. Further arguments go
# to ctest (-L unit, -R NAME).
set -euo pipefail
cd "$(dirname "$0")"
scripts/bootstrap.sh --test

dir=build
args=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON)
locale=
while (($#)); do
  case "$1" in
    --sanitize)
      dir=build-sanitize
      args=(-DCMAKE_BUILD_TYPE=Debug -DKEYMARSH_SANITIZE=ON -DBUILD_TESTING=ON)
      export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
      export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
      ;;
    --locale)
      locale=${2:?--locale takes a locale name}
      shift
      ;;
    *) break ;;
  esac
  shift
done

cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir"
cd "$dir"
if [[ -n $locale ]]; then
  [[ -d locale/$locale ]] || { echo "test.sh: the build makes no locale $locale (see $dir/locale)" >&2; exit 2; }
  export LOCPATH=$PWD/locale LANG=$locale
  unset LC_ALL LANGUAGE
fi
ctest --output-on-failure -j "$(nproc)" "$@"
