#!/bin/sh
# wine_run.sh NAME RETRIES EXE [ARGUMENTS...]: runs EXE under Wine as the test NAME. Wine's
# own output goes to EXE.log, never to ctest's pipes; the log is printed and the test's
# result is the program's exit status.
#
# Once in a long while Wine ends a program at its start, before it says anything (every
# program run here prints as it starts). That tells nothing about the program, so it is then
# started once more, and only then: the first try is logged in the test's output, and when
# the second passes NAME is added to the file RETRIES, which the test run's summary names.
name=$1 retries=$2 exe=$3
shift 3
attempt=1
while :; do
  wine "$exe" "$@" >"$exe.log" 2>&1 </dev/null
  rc=$?
  [ "$rc" -ne 0 ] && [ ! -s "$exe.log" ] && [ "$attempt" -eq 1 ] || break
  echo "wine_run: $name ended with status $rc before it said anything; started once more"
  attempt=2
done
cat "$exe.log"
if [ "$attempt" -eq 2 ] && [ "$rc" -eq 0 ]; then
  echo "$name" >>"$retries"
fi
exit "$rc"
