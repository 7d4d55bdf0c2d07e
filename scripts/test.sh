#!/usr/bin/env bash
# Every test: unit tests, then the same under AddressSanitizer and UBSan, then
# each fuzzer for a short bounded time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

# Warnings fail these builds; the check target builds the test programs before it runs them.
echo "== unit tests"
VEMO_BUILD_DIR="$root/build" "$root/scripts/build.sh" -DVEMO_BUILD_TESTS=ON -DVEMO_BUILD_APP=ON -DVEMO_WERROR=ON
cmake --build "$root/build" --target check

echo "== unit tests under AddressSanitizer and UBSan"
VEMO_BUILD_DIR="$root/build-asan" VEMO_BUILD_TYPE=Debug "$root/scripts/build.sh" -DVEMO_BUILD_TESTS=ON -DVEMO_SANITIZE=ON -DVEMO_BUILD_APP=ON -DVEMO_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 cmake --build "$root/build-asan" --target check

if [ -d "$root/fuzz" ] && ls "$root"/fuzz/*.cpp >/dev/null 2>&1; then
  echo "== fuzzers (bounded)"
  VEMO_BUILD_DIR="$root/build-fuzz" CC=clang CXX=clang++ "$root/scripts/build.sh" \
    -DCMAKE_CXX_COMPILER=clang++ -DVEMO_BUILD_TESTS=OFF -DVEMO_BUILD_FUZZERS=ON
  for f in "$root"/build-fuzz/fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$root/fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "-- $name"
    "$f" -max_total_time="${VEMO_FUZZ_SECONDS:-20}" -rss_limit_mb=512 -timeout=5 -print_final_stats=0 "$work" 2>&1 | tail -n 2
    rm -rf "$work"
  done
fi

echo "== install and package"
if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
  VEMO_BUILD_DIR="$root/build" "$root/scripts/package.sh"
else
  # dpkg needs root: only the scratch install is checked.
  prefix=$(mktemp -d) && cmake --install "$root/build" --prefix "$prefix" >/dev/null && rm -rf "$prefix"
fi
