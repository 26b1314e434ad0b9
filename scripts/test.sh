#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#  1. the whole tree (warnings are errors), all tests;
#  2. the tests that need no Qt, with AddressSanitizer and UndefinedBehaviorSanitizer;
#  3. the tests of code shared between threads (notification center, HID
#     backend, send buffer, transport, the engine on a USB thread) with
#     ThreadSanitizer.
#  4. where clang++ is on PATH: the core built with clang (warnings are
#     errors) and the report fuzzer run for a minute from its seed corpus,
#     one fuzzing process per core; a crash fails the run and leaves its
#     input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run() {  # <build dir> <ctest args...> -- <cmake args...>
  local dir=$1; shift
  local ctest_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRIMVANE_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

run build-test -- -DTRIMVANE_WITH_QT=ON
run build-asan -- -DTRIMVANE_WITH_QT=OFF -DTRIMVANE_SANITIZE=address,undefined
TSAN_OPTIONS=halt_on_error=1 run build-tsan -- -DTRIMVANE_WITH_QT=OFF -DTRIMVANE_SANITIZE=thread \
  -DTRIMVANE_TEST_FILTER='^(platform_(notification_center|hidapi_backend)|link_(frames|transport|threaded)|sim_threaded)_test$'
if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTRIMVANE_WERROR=ON -DTRIMVANE_WITH_QT=OFF -DTRIMVANE_TESTS=OFF -DTRIMVANE_FUZZ=ON
  cmake --build build-fuzz -j "$jobs"
  # New inputs go to build-fuzz/corpus; fuzz/corpus only seeds. The fuzzer
  # builds fresh devices for every input, so that a crash replays from its
  # input alone; the minute gets more done by running one fuzzing process per
  # core, all sharing the corpus (-jobs). The engine's own output is left out
  # (running a crash's input again shows it), and so is the progress: each
  # process keeps its own in build-fuzz/fuzz-<n>.log, shown only when it
  # failed.
  mkdir -p build-fuzz/corpus
  rm -f build-fuzz/fuzz-*.log
  if (cd build-fuzz && fuzz/report_fuzzer -jobs="$jobs" -workers="$jobs" -max_total_time=60 -rss_limit_mb=2048 \
    -close_fd_mask=3 -verbosity=0 -print_funcs=0 -print_final_stats=1 -artifact_prefix=./ corpus ../fuzz/corpus \
    >fuzz.log 2>&1); then
    awk -v jobs="$jobs" '/^stat::number_of_executed_units:/ { n += $2 }
      END { printf "Report fuzzer: %d inputs in 60 s on %d processes (%d inputs/s), no crash.\n", n, jobs, n / 60 }' \
      build-fuzz/fuzz-*.log
  else
    for job in $(sed -n 's/^=* Job \([0-9]*\) exited with exit code [1-9][0-9]* =*$/\1/p' build-fuzz/fuzz.log); do
      cat "build-fuzz/fuzz-$job.log"
    done
    echo "The report fuzzer failed (its processes' logs: build-fuzz/fuzz-*.log); the input that made it fail is"
    echo "in build-fuzz/ (crash-*, leak-*, oom-* or timeout-*): build-fuzz/fuzz/report_fuzzer <that file> replays it."
    exit 1
  fi
else
  echo "clang++ is not on PATH: the fuzz stage is skipped."
fi
echo "All tests passed."
