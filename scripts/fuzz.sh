#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for SECONDS (60 unless
# given), as many at once as there are cores (MINDSMASHER_FUZZ_JOBS to
# choose); fails when any target finds something.
#   scripts/fuzz.sh [SECONDS] [TARGET...]      TARGET: settings, script, ...
# A finding is kept as build/fuzz/findings/<target>/crash-...; run the
# target on that file to see it again. What a run learns is kept in
# build/fuzz/corpus/<target>/ for the next run; the seeds and the
# dictionaries in fuzz/ are never written.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[[ $# -gt 0 ]] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
  echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2
  exit 2
fi

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in fuzz/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    targets+=("${name%_fuzz}")
  done
fi
for t in "${targets[@]}"; do
  [[ -x build/fuzz/fuzz/${t}_fuzz ]] || { echo "fuzz.sh: no fuzz target named $t" >&2; exit 2; }
done

out=build/fuzz
mkdir -p "$out/logs"
run() {
  local t=$1
  local dict=() seeds=()
  [[ -f fuzz/dict/$t.dict ]] && dict=("-dict=fuzz/dict/$t.dict")
  [[ -d fuzz/corpus/$t ]] && seeds=("fuzz/corpus/$t")
  mkdir -p "$out/corpus/$t" "$out/findings/$t"
  # A hang is a finding too; no single input of these readers takes a second.
  "$out/fuzz/${t}_fuzz" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$t/" "${dict[@]}" "$out/corpus/$t" "${seeds[@]}" >"$out/logs/$t.log" 2>&1
}

jobs=${MINDSMASHER_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
declare -A pids=()
failed=()
finish() {  # waits for one run and notes how it went
  local pid
  wait -n -p pid "${!pids[@]}" && status=0 || status=$?
  local t=${pids[$pid]}
  unset "pids[$pid]"
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$t.log" | grep -o '[0-9]*$' || echo "?")
  if [[ $status -eq 0 ]]; then
    echo "fuzz $t: nothing found in ${seconds} s, $runs inputs" >&2
  else
    echo "fuzz $t: FOUND something (exit $status); the input is in $out/findings/$t/:" >&2
    grep -E -A12 'property broken|ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer|LeakSanitizer)|runtime error' \
      "$out/logs/$t.log" | head -n 40 >&2 || tail -n 30 "$out/logs/$t.log" >&2
    failed+=("$t")
  fi
}
for t in "${targets[@]}"; do
  while [[ ${#pids[@]} -ge $jobs ]]; do finish; done
  run "$t" &
  pids[$!]=$t
done
while [[ ${#pids[@]} -gt 0 ]]; do finish; done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
