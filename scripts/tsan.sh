#!/usr/bin/env bash
# Builds the tests that start threads with ThreadSanitizer into ./build-tsan (clang)
# and runs them on the offscreen platform; any report fails the run:
#   network_tests      the network service's pool and libcurl, against local servers
#   server_tests       the reference server's threads, in-process (not the tests
#                      that run it as a command: ThreadSanitizer of clang 14 stops
#                      in the child of QProcess's fork, and the child runs another
#                      program anyway)
#   main_window_tests  the splash's worker thread, the whole program's start-up
#   online_tests       transfers of the update, the reports and the advertisements
#                      while the window thread goes on, against the test servers
#                      (not the maker's walk, which runs the server and the
#                      database tool as commands)
#   widgets_tests      the artwork painted on worker threads (not the printed
#                      questions' checks, which read the PDF back with poppler's
#                      tools through QProcess, as above)
#   model_tests, the History suites only: the results history (SQLite)
# The other binaries start no thread of their own.
#
#   scripts/tsan.sh              build and run them
#   scripts/tsan.sh -R Program   extra arguments go to ctest (for both runs)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

source scripts/sanitizer-options.sh
clang_build_dir=build-tsan
clang_build_options=(-DQUIZMARO_TSAN=ON)
source scripts/clang-build.sh

binaries=(network_tests server_tests main_window_tests online_tests widgets_tests model_tests)
start=$SECONDS
cmake --build "$clang_build_dir" -j2 --target "${binaries[@]}"
echo "== ThreadSanitizer build: $((SECONDS - start)) s"
cd "$clang_build_dir"
labels="^($(IFS='|'; echo "${binaries[*]:0:5}"))\$"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -L "$labels" -E '^(ServerCommand|Commands/Listings|MakersWalk|PrintedQuestionsTest)\.' "$@"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -L '^model_tests$' -R '^History' "$@"
