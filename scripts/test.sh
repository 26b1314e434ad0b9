#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test:
#  1. the whole tree, Qt windows included (warnings are errors), all tests,
#     with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer: a
#     leak, a use after free or undefined behaviour anywhere fails the run.
#     Only one-time allocations inside Qt, fontconfig and glib may be let
#     pass, each named in scripts/lsan.supp (none needs to be today);
#  2. the tests of code shared between threads (notification center, HID
#     backend, send buffer, transport, the engine on a USB thread) with
#     ThreadSanitizer, built with optimisation as the README's first command
#     builds: the warnings that only the optimiser finds fail the run too.
#  3. where clang++ is on PATH: the core built with clang (warnings are
#     errors) and two fuzzers run side by side for a minute from their seed
#     corpora, half of the cores each: the report fuzzer and the file fuzzer
#     (preset files, preset names, the firmware plaintext, the settings). A
#     crash fails the run and leaves its input in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
run() {  # <build dir> <ctest args...> -- <cmake args...> (a build type there replaces Debug)
  local dir=$1; shift
  local ctest_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
  shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRIMVANE_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "${ctest_args[@]}"
}

# The windows run headless. The first sanitizer report ends the program
# with its stack; leaks are looked for at every test program's exit.
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run build-asan -- -DTRIMVANE_WITH_QT=ON -DTRIMVANE_SANITIZE=address,undefined
TSAN_OPTIONS=halt_on_error=1 run build-tsan -- -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRIMVANE_WITH_QT=OFF -DTRIMVANE_BENCH=OFF -DTRIMVANE_SANITIZE=thread \
  -DTRIMVANE_TEST_FILTER='^(platform_(notification_center|hidapi_backend)|link_(frames|transport|threaded)|sim_threaded)_test$'
if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DTRIMVANE_WERROR=ON -DTRIMVANE_WITH_QT=OFF -DTRIMVANE_TESTS=OFF -DTRIMVANE_FUZZ=ON
  cmake --build build-fuzz -j "$jobs"
  # Each fuzzer runs in its own folder, build-fuzz/<name>/: new inputs go to
  # its corpus/ there (fuzz/corpus and fuzz/file-corpus only seed), and each
  # of its processes keeps its progress in fuzz-<n>.log, shown only when it
  # failed. The report fuzzer builds fresh devices for every input, so that a
  # crash replays from its input alone. The two fuzzers share the minute by
  # running side by side, each with half of the cores and one process per
  # core, sharing its corpus (-jobs). The programs' own output is left out
  # (running a crash's input again shows it).
  fuzz() {  # <name> <seed corpus> <processes> <libFuzzer options...>
    local name=$1 seeds=$2 procs=$3
    shift 3
    mkdir -p "build-fuzz/$name/corpus"
    rm -f "build-fuzz/$name"/fuzz-*.log
    (cd "build-fuzz/$name" && "../fuzz/${name}_fuzzer" -jobs="$procs" -workers="$procs" -max_total_time=60 \
      -rss_limit_mb=2048 -close_fd_mask=3 -verbosity=0 -print_funcs=0 -print_final_stats=1 -artifact_prefix=./ \
      "$@" corpus "../../fuzz/$seeds" >fuzz.log 2>&1)
  }
  # What a fuzzer did, or why it failed.
  fuzzed() {  # <name> <processes> <exit status>
    local name=$1 procs=$2 status=$3
    if [ "$status" -eq 0 ]; then
      awk -v name="$name" -v procs="$procs" '/^stat::number_of_executed_units:/ { n += $2 }
        END { printf "The %s fuzzer: %d inputs in 60 s on %d processes (%d inputs/s), no crash.\n", name, n, procs, n / 60 }' \
        "build-fuzz/$name"/fuzz-*.log
      return 0
    fi
    for job in $(sed -n 's/^=* Job \([0-9]*\) exited with exit code [1-9][0-9]* =*$/\1/p' "build-fuzz/$name/fuzz.log"); do
      cat "build-fuzz/$name/fuzz-$job.log"
    done
    echo "The $name fuzzer failed (its processes' logs: build-fuzz/$name/fuzz-*.log); the input that made it fail is"
    echo "in build-fuzz/$name/ (crash-*, leak-*, oom-* or timeout-*): build-fuzz/fuzz/${name}_fuzzer <that file> replays it."
    return 1
  }
  half=$(( jobs > 1 ? jobs / 2 : 1 ))
  fuzz report corpus "$half" & report=$!
  # The longest preset file the readers accept is 64 KiB; real ones are a few.
  fuzz file file-corpus "$half" -max_len=16384 & file=$!
  report_status=0 file_status=0
  wait "$report" || report_status=$?
  wait "$file" || file_status=$?
  failed=0
  fuzzed report "$half" "$report_status" || failed=1
  fuzzed file "$half" "$file_status" || failed=1
  [ "$failed" -eq 0 ] || exit 1
else
  echo "clang++ is not on PATH: the fuzz stage is skipped."
fi
echo "All tests passed."
