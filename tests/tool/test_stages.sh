#!/usr/bin/env bash
# ./test with its stages stubbed: the format check, the builds and CTest are
# scripts of the test's own that note each call and fail where a case says.
# Every stage runs whatever failed before it, a stage that does not build
# skips its own tests only, the summary names each stage's result, the status
# is non-zero on any failure, and the two sanitizer suites run side by side
# with ThreadSanitizer's report printed after the other's.
# Arguments: SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zodu-test-stages.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0

tree="$WORK/tree"
stubs="$WORK/stubs"
mkdir -p "$tree/scripts" "$stubs"
cp "$source_dir/test" "$tree/test"
# A stub notes "WHAT" in the log and fails when $FAIL holds "WHAT" (spaces as ":").
stub() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$1"
  chmod +x "$1"
}
common='note() { echo "$1" >>"$LOG"; [[ " $FAIL " != *" ${1// /:} "* ]]; }'
stub "$tree/scripts/deps" 'exit 0'
stub "$tree/scripts/check-format" "$common"'
note format'
stub "$tree/scripts/build" "$common"'
mkdir -p "$1"
note "build $1"'
# The ThreadSanitizer suite waits until the other has seen it running; the
# other, when both are to run, waits to see it start and not yet end.
stub "$stubs/ctest" "$common"'
dir=$2
wait_for() { for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done; return 1; }
case $dir in
  build-tsan)
    touch "$MARKS/tsan.started"
    [ -z "$BOTH" ] || wait_for "$MARKS/asan.saw-tsan" || true
    touch "$MARKS/tsan.done" ;;
  build-asan)
    if [ -n "$BOTH" ] && wait_for "$MARKS/tsan.started" && [ ! -e "$MARKS/tsan.done" ]; then
      touch "$MARKS/asan.saw-tsan"
    fi ;;
esac
echo "report of $dir"
note "ctest $dir"'

# run_case NAME FAIL BOTH EXPECTED_CALLS SUMMARY...: runs ./test with the
# stubs failing at FAIL; EXPECTED_CALLS are the calls, in any order, and each
# SUMMARY "STAGE=RESULT" a line of the summary.
run_case() {
  local name=$1 fail=$2 both=$3 calls=$4 code=0 line stage want
  shift 4
  rm -rf "$WORK/marks" "$tree"/build*
  mkdir "$WORK/marks"
  : >"$WORK/log"
  env -i PATH="$stubs:/usr/bin:/bin" LOG="$WORK/log" FAIL="$fail" BOTH="$both" MARKS="$WORK/marks" \
    ZODU_TEST_JOBS=2 "$tree/test" >"$WORK/out" 2>&1 || code=$?
  bad() {
    echo "FAIL: $name: $*" >&2
    sed 's/^/    /' "$WORK/out" >&2
    failures=$((failures + 1))
  }
  [ "$(sort "$WORK/log")" = "$(tr ',' '\n' <<<"$calls" | sort)" ] ||
    bad "the calls were $(paste -sd, "$WORK/log"), not $calls"
  local pass=1
  for line in "$@"; do [ "${line#*=}" = ok ] || pass=0; done
  if [ "$pass" -eq 1 ]; then
    [ "$code" -eq 0 ] || bad "status $code where every stage passed"
  else
    [ "$code" -ne 0 ] || bad "status 0 where a stage failed"
  fi
  for line in "$@"; do
    stage=${line%%=*}
    want=${line#*=}
    grep -Eq "^  $stage +$want\$" <(sed -n '/^\.\/test summary:$/,$p' "$WORK/out") ||
      bad "the summary does not say '$stage $want'"
  done
  if [ -n "$both" ]; then
    [ -e "$WORK/marks/asan.saw-tsan" ] || bad "the sanitizer suites did not run side by side"
    [ "$(grep -n '^report of build' "$WORK/out" | cut -d: -f2 | paste -sd,)" = \
      "report of build,report of build-asan,report of build-tsan" ] ||
      bad "the reports are not in the order build, build-asan, build-tsan"
  fi
}

all="format,build build,ctest build,build build-asan,build build-tsan,ctest build-asan,ctest build-tsan"
run_case all-pass "" 1 "$all" format=ok build=ok build-asan=ok build-tsan=ok
run_case format-and-build-tests-fail "format ctest:build" 1 "$all" \
  format=failed build="tests failed" build-asan=ok build-tsan=ok
run_case sanitizer-tests-fail "ctest:build-asan ctest:build-tsan" 1 "$all" \
  format=ok build=ok build-asan="tests failed" build-tsan="tests failed"
run_case builds-fail "build:build build:build-asan" "" \
  "format,build build,build build-asan,build build-tsan,ctest build-tsan" \
  format=ok build="build failed, tests not run" build-asan="build failed, tests not run" build-tsan=ok
run_case tsan-build-fails "build:build-tsan ctest:build" "" \
  "format,build build,ctest build,build build-asan,build build-tsan,ctest build-asan" \
  format=ok build="tests failed" build-asan=ok build-tsan="build failed, tests not run"

[ "$failures" -eq 0 ] || exit 1
echo "ok: ./test's stages"
