#!/usr/bin/env bash
# Prints the same pages of a real PDF through each build of the driver and
# through Ghostscript's PCL-XL colour device in one run, and reports pages per
# second and bytes per page of each, with the ratios to Ghostscript. Run by
# hand on a release build; never part of the test run.
#
#   bench/pdf_print_bench.sh [PDF] [PAGES] [DPI]
#   (defaults: glpk-doc's glpk.pdf, pages 1-20, 600 dots per inch)
#
# ZK_PRINT_SET="ID=VALUE ..." writes number settings into the drivers' jobs
# (for example 330=1 for VEKA-compressed images).
#
# A build whose rendering libraries are not built yet is listed as such. The
# row "older, overlapped" has the generator take the renderer's job while it
# is still being spooled (print-host --overlap), as a spooler that starts
# printing at once does. The row "engine bridge" prints through the test
# rendering library, which only records the calls: it is what the PDF bridge
# and the engine cost alone.
set -euo pipefail
cd "$(dirname "$0")/.."
pdf=${1:-/usr/share/doc/glpk-doc/glpk.pdf}
pages=${2:-1-20}
dpi=${3:-600}
build=${ZK_BUILD:-build/release}
bin=$build/bin
lib=$build/lib
first=${pages%-*}
last=${pages#*-}
count=$((last - first + 1))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ZEKOR_SYSROOT="$work/sysroot"
# The model folder the build makes: the device description with its table
# and the renderers' resource file, as an installed printer has them (a
# folder without the resource file sends every job looking for it).
model=$build/testdata/models/sample
if [ ! -e "$model/qrvtwjhr.qrs" ]; then
  echo "no model folder with its resource file in $model: build the whole preset" >&2
  exit 1
fi

sets=()
extra=()
for s in ${ZK_PRINT_SET:-}; do sets+=(--set "$s"); done

now() { date +%s.%N; }
rows=()
gs_rate=""
gs_bytes=""
report() {  # name seconds bytes
  local rate per
  rate=$(echo "$count / $2" | bc -l)
  per=$(echo "$3 / $count" | bc -l)
  local ratio_rate="-" ratio_bytes="-"
  if [ -n "$gs_rate" ]; then
    ratio_rate=$(printf '%.2f' "$(echo "$rate / $gs_rate" | bc -l)")
    ratio_bytes=$(printf '%.2f' "$(echo "$per / $gs_bytes" | bc -l)")
  fi
  rows+=("$(printf '%-22s %10.2f %14.0f %10s %10s' "$1" "$rate" "$per" "$ratio_rate" "$ratio_bytes")")
}

# Ghostscript first: the ratios are to it.
t0=$(now)
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pxlcolor -r"$dpi" -dFirstPage="$first" -dLastPage="$last" \
  -sOutputFile="$work/gs.pxl" "$pdf"
t1=$(now)
gs_bytes=$(echo "$(stat -c %s "$work/gs.pxl") / $count" | bc -l)
gs_rate=$(echo "$count / ($t1 - $t0)" | bc -l)
report "ghostscript pxlcolor" "$(echo "$t1 - $t0" | bc -l)" "$(stat -c %s "$work/gs.pxl")"

# One printer per renderer; the job's bytes are the last job of the run.
print_build() {  # name printer build renderer generator libraries...
  local name=$1 printer=$2 kind=$3 renderer=$4 generator=$5
  shift 5
  for l in "$@"; do
    if [ ! -e "$lib/lib$l.so" ]; then
      rows+=("$(printf '%-22s %s' "$name" "not built yet (lib$l.so)")")
      return
    fi
  done
  "$bin/print-host" --printer "$printer" --renderer "$renderer" --generator "$generator" --install "$model" \
    --build "$kind" "$pdf" --pages "$first" --dpi "$dpi" "${sets[@]}" >/dev/null 2>&1 || true
  local t0 t1 out bytes
  t0=$(now)
  out=$("$bin/print-host" --printer "$printer" --renderer "$renderer" --generator "$generator" --build "$kind" \
    "$pdf" --pages "$pages" --dpi "$dpi" "${sets[@]}" "${extra[@]}" 2>&1) || { rows+=("$(printf '%-22s %s' "$name" "failed")"); return; }
  t1=$(now)
  bytes=$(echo "$out" | sed -n 's/^job .*, \([0-9]*\) bytes: .*/\1/p' | tail -1)
  report "$name" "$(echo "$t1 - $t0" | bc -l)" "${bytes:-0}"
}
print_build "newer build" "Bench newer" newer qrvtwjim.dll qrvtwjhm.dll qrvtwjim
print_build "older build" "Bench older" older qrvtwjhk.dll qrvtwjhm.dll qrvtwjhk qrvtwjhm
# The same with the generator started while the job spools (print-host --overlap).
extra=(--overlap)
print_build "older, overlapped" "Bench older" older qrvtwjhk.dll qrvtwjhm.dll qrvtwjhk qrvtwjhm
extra=()
print_build "engine bridge" "Bench bridge" newer zktestrender.dll zktestspl.dll zktestrender

echo "$(basename "$pdf") pages $pages ($count) at $dpi dpi"
printf '%-22s %10s %14s %10s %10s\n' "" "pages/s" "bytes/page" "x speed" "x bytes"
printf '%s\n' "${rows[@]}"
