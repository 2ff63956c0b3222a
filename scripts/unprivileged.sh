#!/usr/bin/env bash
# Runs a unit-test program as an unprivileged user, so that the tests that
# rely on file permissions (which do not bind root) run too. Used by ctest;
# CI runs as root. As root: the program runs as "nobody" with a temporary
# home of that user's own, and a test that still skips itself fails the run.
# As any other user the ordinary run of the program covers those tests
# already: exit 77, which ctest shows as skipped.
set -euo pipefail
program=$1
shift
if [[ $(id -u) -ne 0 ]]; then
  echo "not root: the ordinary run covers these tests"
  exit 77
fi
user=nobody
group=$(id -gn "$user")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 0755 "$work"
# The program is copied where that user can reach it: the build folder may
# lie under a folder only root may enter.
cp "$program" "$work/program"
mkdir -m 0700 "$work/home" "$work/runtime"
chown "$user:$group" "$work/home" "$work/runtime"
env=(HOME="$work/home" TMPDIR="$work/home" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin
     QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false")
# Fonts only where that user can read them.
if [[ -n ${FONTCONFIG_FILE:-} ]] && setpriv --reuid="$user" --regid="$group" --clear-groups test -r "$FONTCONFIG_FILE"; then
  env+=(FONTCONFIG_FILE="$FONTCONFIG_FILE")
fi
# The sanitizers' settings go along; their suppressions file is copied too.
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
  value=${!name:-}
  [[ -z $value ]] && continue
  if [[ $value =~ suppressions=([^:]*) ]]; then
    cp "${BASH_REMATCH[1]}" "$work/$name.supp"
    value=${value/${BASH_REMATCH[1]}/$work/$name.supp}
  fi
  env+=("$name=$value")
done
status=0
setpriv --reuid="$user" --regid="$group" --clear-groups --inh-caps=-all \
  env -i "${env[@]}" "$work/program" "$@" >"$work/out" 2>&1 || status=$?
cat "$work/out"
if [[ $status -ne 0 ]]; then
  exit "$status"
fi
if grep -q '^\[  SKIPPED \]' "$work/out"; then
  echo "a test skipped itself as $user"
  exit 1
fi
