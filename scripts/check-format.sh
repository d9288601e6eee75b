#!/usr/bin/env bash
# Fails, naming the files, when a C++ file is not as .clang-format formats it.
# `clang-format -i FILE` mends one.
# Every .cpp and .h of the tree is checked, whether git knows it or not (a
# release tarball has no .git, and a new file counts before it is added);
# build trees (any folder with a CMakeCache.txt) are left out. Finding no file
# at all is a failure, not a pass.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
  echo "check-format: no clang-format (Debian package clang-format)" >&2
  exit 1
}

skip=(-name .git)
while IFS= read -r -d '' cache; do
  skip+=(-o -path "${cache%/CMakeCache.txt}")
done < <(find . -name CMakeCache.txt -print0)
mapfile -d '' files < <(find . \( "${skip[@]}" \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  LC_ALL=C sort -z)
if ((${#files[@]} == 0)); then
  echo "check-format: no .cpp or .h file found under $PWD" >&2
  exit 1
fi

bad=()
for f in "${files[@]}"; do
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || bad+=("${f#./}")
done
if ((${#bad[@]})); then
  printf 'not formatted: %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
