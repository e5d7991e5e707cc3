#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into ./build-fuzz and runs each
# one for SECONDS (default 60). The corpus each target grows is kept in
# build-fuzz/corpus/TARGET, so later runs go on from it; an input that breaks a
# target is saved in build-fuzz/findings/TARGET/ and fails the run.
#
#   scripts/fuzz.sh              60 s per target
#   scripts/fuzz.sh 20           the short smoke that CI runs
#   scripts/fuzz.sh 600 fuzz_server fuzz_ini
#                                 only the named targets
#   build-fuzz/fuzz/fuzz_ini build-fuzz/findings/fuzz_ini/crash-...
#                                 replays one finding
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
scripts/deps.sh

if [ ! -f build-fuzz/build.ninja ]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIZMARO_WERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DQUIZMARO_BUILD_FUZZ=ON \
    -DQUIZMARO_BUILD_TESTS=OFF -DQUIZMARO_BUILD_BENCH=OFF
fi
cmake --build build-fuzz -j2 --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_ini fuzz_working_copy fuzz_code_page fuzz_database_tool fuzz_answers fuzz_encode_url fuzz_server)
fi

source scripts/sanitizer-options.sh
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  corpus="build-fuzz/corpus/$t"
  findings="build-fuzz/findings/$t"
  log="build-fuzz/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("build-fuzz/fuzz/seeds/$name")
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/")
  dict="fuzz/dict/$name.dict"
  [ "$name" = database_tool ] && dict=fuzz/dict/ini.dict  # database sources are INI text
  [ -f "$dict" ] && options+=(-dict="$dict")

  if "build-fuzz/fuzz/$t" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    inputs=$(find "$corpus" -type f | wc -l)
    echo "$t: ${runs:-?} runs in ${seconds} s, $inputs inputs in its corpus, no finding"
    passed=$((passed + 1))
  else
    echo "$t: FINDING (log: $log, input: $(ls -t "$findings" | head -1))"
    grep -E '^(==[0-9]+==ERROR|==FUZZ==|SUMMARY|.*runtime error)' "$log" | head -20 || true
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
