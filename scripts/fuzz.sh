#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into ./build-asan (the folder of
# the sanitizer run) and runs each one for SECONDS (default 60). The corpus each
# target grows is kept in build-asan/corpus/TARGET, so later runs go on from it; an input that breaks a
# target is saved in $clang_build_dir/findings/TARGET/ and fails the run.
#
#   scripts/fuzz.sh              60 s per target
#   scripts/fuzz.sh 20           the short smoke that CI runs
#   scripts/fuzz.sh 600 fuzz_server fuzz_ini
#                                 only the named targets
#   $clang_build_dir/fuzz/fuzz_ini $clang_build_dir/findings/fuzz_ini/crash-...
#                                 replays one finding
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
scripts/deps.sh

source scripts/clang-build.sh
cmake --build "$clang_build_dir" -j2 --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_ini fuzz_working_copy fuzz_code_page fuzz_database_tool fuzz_answers fuzz_encode_url fuzz_server fuzz_server_requests
           fuzz_history)
fi

source scripts/sanitizer-options.sh
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  seedName="$name"
  [ "$name" = server_requests ] && seedName=server  # the same requests, without the socket
  corpus="$clang_build_dir/corpus/$t"
  findings="$clang_build_dir/findings/$t"
  log="$clang_build_dir/logs/$t.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  seeds=("$clang_build_dir/fuzz/seeds/$seedName")
  [ -d "fuzz/seeds/$seedName" ] && seeds+=("fuzz/seeds/$seedName")
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
           -artifact_prefix="$findings/")
  dict="fuzz/dict/$seedName.dict"
  [ "$name" = database_tool ] && dict=fuzz/dict/ini.dict  # database sources are INI text
  [ -f "$dict" ] && options+=(-dict="$dict")

  if "$clang_build_dir/fuzz/$t" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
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
