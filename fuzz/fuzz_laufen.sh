#!/usr/bin/env bash
# Builds the message parser's libFuzzer target with clang and runs it for a bounded time.
# Usage: fuzz_laufen.sh SOURCE_DIR WORK_DIR [SECONDS]
# Needs clang and libclang-rt-14-dev (scripts/install-deps installs both).
set -euo pipefail
src=$1
work=$2
seconds=${3:-60}
cxx=${CLANGXX:-$(command -v clang++ || command -v clang++-14)}

mkdir -p "$work/korpus" "$work/start"
cp "$src"/common/mail/tests/daten/*.eml "$work/start/"

# Only our own sources are instrumented; Qt, GMime and GLib come from the system.
"$cxx" -std=c++20 -g -O1 -fPIC \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DQT_NO_KEYWORDS -I"$src/common" -I"$src/common/mail" \
  $(pkg-config --cflags Qt6Core Qt6Gui gmime-3.0) \
  "$src/fuzz/fuzz_mimenachricht.cpp" \
  "$src/common/mail/mimenachricht.cpp" "$src/common/mail/dateistrom.cpp" "$src/common/mail/gmimehilfe.cpp" \
  "$src/common/mail/kodiertewoerter.cpp" "$src/common/texte.cpp" \
  "$src/common/textcodec.cpp" "$src/common/dateien.cpp" \
  $(pkg-config --libs Qt6Core Qt6Gui gmime-3.0) \
  -o "$work/fuzz_mimenachricht"

cd "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
exec ./fuzz_mimenachricht -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$work/" korpus start
