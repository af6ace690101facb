#!/usr/bin/env bash
# Builds the libFuzzer target of one hand-written reader with clang and runs it for a bounded
# time, starting from its finds (fuzz/funde/TARGET) and a few real inputs.
# Usage: fuzz_leser.sh SOURCE_DIR WORK_DIR TARGET [SECONDS]
# TARGET: kopf, html, tabelle, adressen, konto, codec; kopfanfang, htmlvarianten, suche (a fast
# path against its slow twin). Needs clang and libclang-rt-14-dev.
set -euo pipefail
src=$1
work=$2
ziel=$3
seconds=${4:-30}
cxx=${CLANGXX:-$(command -v clang++ || command -v clang++-14)}

case $ziel in
  kopf)     quellen="brivolta/ablage/kopf.cpp common/mail/kodiertewoerter.cpp common/adressen.cpp common/dateien.cpp common/texte.cpp common/textcodec.cpp"; start="brivolta/tests/fixtures/*/*.eml brivolta/tests/fixtures/ordnerindex/posteingang/*.eml" ;;
  html)     quellen="brivolta/ablage/htmltext.cpp common/tabelle.cpp common/textcodec.cpp common/texte.cpp"; start="" ;;
  tabelle)  quellen="common/tabelle.cpp common/textcodec.cpp common/texte.cpp"; start="daten/*.tbl" ;;
  adressen) quellen="common/adressen.cpp common/texte.cpp common/textcodec.cpp"; start="" ;;
  konto)    quellen="common/konto.cpp common/dateien.cpp common/texte.cpp common/textcodec.cpp"; start="" ;;
  codec)    quellen="common/textcodec.cpp"; start="" ;;
  # fast paths against their slow twins (fuzz_vergleich.cpp)
  kopfanfang)    quellen="brivolta/ablage/kopf.cpp common/mail/kodiertewoerter.cpp common/adressen.cpp common/dateien.cpp common/texte.cpp common/textcodec.cpp"; start="brivolta/tests/fixtures/*/*.eml fuzz/funde/kopf/*" ;;
  htmlvarianten) quellen="brivolta/ablage/htmltext.cpp common/tabelle.cpp common/textcodec.cpp common/texte.cpp"; start="fuzz/funde/html/*" ;;
  suche)         quellen="common/texte.cpp common/textcodec.cpp"; start="fuzz/funde/kopf/* fuzz/funde/html/*" ;;
  *) echo "unbekanntes Ziel: $ziel" >&2; exit 2 ;;
esac

case $ziel in
  kopfanfang|htmlvarianten|suche) haupt=fuzz_vergleich.cpp ;;
  *) haupt=fuzz_leser.cpp ;;
esac

mkdir -p "$work/korpus" "$work/start"
cp "$src"/fuzz/funde/"$ziel"/* "$work/start/" 2>/dev/null || true
for f in $start; do cp "$src"/$f "$work/start/"; done

# Only our own sources are instrumented; Qt, GMime and GLib come from the system.
"$cxx" -std=c++20 -g -O1 -fPIC \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DQT_NO_KEYWORDS -DZIEL_"$ziel" -DBRIVOLTA_QUELLE="\"$src\"" \
  -I"$src/common" -I"$src/common/mail" -I"$src/brivolta/ablage" \
  $(pkg-config --cflags Qt6Core gmime-3.0) \
  "$src/fuzz/$haupt" $(for q in $quellen; do echo "$src/$q"; done) \
  $(pkg-config --libs Qt6Core gmime-3.0) \
  -o "$work/fuzz_$ziel"

cd "$work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# A test run is the same every time: a fixed seed, a fresh corpus and a fixed number of runs
# (the time stays the upper bound), so a landing is never stopped by a new find that nobody
# looked at. FUZZ_SEED=0 and FUZZ_LAEUFE=-1 explore at random, as when hunting for finds.
rm -rf korpus && mkdir korpus
exec ./fuzz_"$ziel" -seed="${FUZZ_SEED:-1}" -runs="${FUZZ_LAEUFE:-50000}" -max_total_time="$seconds" \
  -timeout=5 -rss_limit_mb=2048 -max_len=32768 -print_final_stats=1 -artifact_prefix="$work/" korpus start
