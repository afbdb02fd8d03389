#!/usr/bin/env bash
# Builds the Debian package into a temporary folder, checks its fields and files, and runs the
# unpacked program in a private Xvfb. Installs nothing on the machine.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR plain|sanitizer
set -euo pipefail
build=$1 source=$2 kind=$3
. "$(dirname "$0")/layout.sh"

if [[ "$kind" != plain ]]; then
  echo "skipped: run on the plain build only (a $kind build's package would depend on its" \
    "runtime libraries)"
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  if [[ -n "$program_pid" ]]; then kill -KILL -- "-$program_pid" 2>/dev/null || true; fi
  if [[ -n "$xvfb_pid" ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# --- the package -------------------------------------------------------------------------------
if ! (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f "${debs[0]}" ]]; then
  echo "FAIL: cpack made ${#debs[@]} packages: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
# cpack builds what the package ships and nothing else of the tree: the step it runs before
# installing ("preinstall") must not lead to the tests and benchmarks. A dry run of make lists
# every target that step would visit.
if [[ -f "$build/Makefile" ]] &&
  make -C "$build" -n preinstall 2>&1 | grep -E 'lumarind_tests|lumarind_core_tests|lumarind_e2e|lumarind_bench' >/dev/null; then
  fail "packaging builds the tests or benchmarks too"
fi
field() { dpkg-deb -f "$deb" "$1"; }

# lintian: no error, and the program hardened and stripped as Debian builds it (those tags are
# only notes, so they are looked for by name). The package is not meant for Debian's archive,
# whose first upload would close a request-for-packaging bug.
lintian_status=0
lintian_tags=$(lintian --info --tag-display-limit 0 --suppress-tags initial-upload-closes-no-bugs \
  "$deb" 2>"$work/lintian.err") || lintian_status=$?
if ((lintian_status != 0)) && [[ -z "$lintian_tags" ]]; then
  cat "$work/lintian.err" >&2
  fail "lintian did not run (exit status $lintian_status)"
fi
[[ -z "$lintian_tags" ]] || echo "$lintian_tags"
if grep -E '^E: |hardening-no-|unstripped-binary-or-object' <<<"$lintian_tags" >/dev/null; then
  fail "lintian reports errors or an unhardened or unstripped program (above)"
fi

[[ "$(field Package)" == lumarind ]] || fail "Package is '$(field Package)', not lumarind"
[[ "$(basename "$deb")" == lumarind_*_"$(dpkg --print-architecture)".deb ]] || fail "file name $(basename "$deb")"
[[ "$(field Architecture)" == "$(dpkg --print-architecture)" ]] || fail "Architecture is '$(field Architecture)'"
[[ "$(field Section)" =~ ^(x11|misc)$ ]] || fail "Section is '$(field Section)'"
[[ "$(field Homepage)" == https://lumarind.example.org ]] || fail "Homepage is '$(field Homepage)'"
maintainer='^[^<]+ <[^@>]+@[^>]+>$'
[[ "$(field Maintainer)" =~ $maintainer ]] || fail "Maintainer '$(field Maintainer)' is not 'Name <address>'"
suggests='(^|, *)xscreensaver($|[ ,(])'
[[ "$(field Suggests)" =~ $suggests ]] || fail "Suggests '$(field Suggests)' lacks xscreensaver"
# A summary line, then a long description.
[[ "$(field Description | wc -l)" -ge 2 && -n "$(field Description | head -1)" ]] || fail "no summary and long description"

# Depends: the Qt libraries and libc as found by dpkg-shlibdeps (Qt D-Bus, libxcb-sync and
# libwayland-client for the idle watcher, libxcb-xinput for the mouse's raw motion, fontconfig for
# the font configuration loaded while Qt starts), the xcb plugin and the fonts; any other name (a
# -dev package, a test library, a sanitizer runtime) is a fault.
required='libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libxcb-sync1 libxcb-xinput0 libwayland-client0 libfontconfig1 qt6-qpa-plugins fonts-liberation2'
allowed='^(libc6|libgcc-s1|libstdc\+\+6|libqt6(core|gui|widgets|dbus)6(t64)?|libxcb1|libxcb-sync1|libxcb-xinput0|libwayland-client0|libfontconfig1|libx11-6|qt6-qpa-plugins|fonts-liberation2)$'
depends=$(field Depends)
names=$(tr ',|' '\n' <<<"$depends" | sed -E 's/\(.*\)//; s/:any//; s/^ +//; s/ +$//' | grep -v '^$' | sort -u)
for name in $required; do
  grep -qE "^${name}(t64)?$" <<<"$names" || fail "Depends lacks $name: $depends"
done
for name in $names; do
  [[ "$name" =~ $allowed ]] || fail "Depends has the unexpected $name: $depends"
done
# dpkg-shlibdeps gives each library a lower version bound; a bare name means it did not run.
grep -qE 'libqt6core6(t64)? \(>= ' <<<"$depends" || fail "Depends has no version bound for Qt: $depends"

# Files: all under /usr, owned by root, the same tree an install to a prefix makes.
if dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -vE '^\./(usr(/.*)?)?$'; then
  fail "files outside /usr"
fi
if dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep .; then
  fail "files not owned by root"
fi
dpkg-deb -x "$deb" "$work/root"
check_tree "$work/root/usr" "$source"

# --- the unpacked program in a private X server ------------------------------------------------
mkdir -p "$work/config" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ "$(cat "$work/display")" == *[0-9]* ]] && break
  sleep 0.1
done
display=:$(tr -dc 0-9 <"$work/display")
[[ "$display" != : ]] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }

lock=$work/runtime/vantrel.lock
lock_held() { [[ -e "$lock" ]] && ! flock -n "$lock" true; }

# The program and the processes it started (the idle watcher's saver).
family() {
  echo "$program_pid"
  awk -v parent="$program_pid" '$4 == parent { print $1 }' /proc/[0-9]*/stat 2>/dev/null
}

# True when the program, or the saver it started, shows a viewable window covering the whole
# screen.
covers_screen() {
  local id pid
  for pid in $(family); do
    for id in $(DISPLAY=$display xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      DISPLAY=$display xwininfo -id "$id" 2>/dev/null |
        awk '/Width:/ { w = $2 } /Height:/ { h = $2 } /Map State: IsViewable/ { v = 1 }
             END { exit !(v && w == 800 && h == 600) }' && return 0
    done
  done
  return 1
}

# The saver mode, the command xscreensaver runs from the installed description, and the idle
# watcher, which finds its own program in the package and starts the packaged saver after a
# second without input; whether each holds the one-copy lock (the watcher's saver does), and its
# exit status on SIGTERM (a hack ends by the signal: 128 + 15).
xml=$work/root/usr/share/xscreensaver/config/vantrel.xml
hack="$(xmllint --xpath 'string(/screensaver/command/@arg)' "$xml")"
cases=(
  "saver|/S|held|0"
  "xscreensaver|$hack|free|143"
  "idle watcher|--idle 0.02|held|0"
)
for case in "${cases[@]}"; do
  IFS='|' read -r label argument expect_lock expect_status <<<"$case"
  read -r -a words <<<"$argument"
  rm -f "$lock"
  # In a session of its own, so that whatever it leaves behind can be ended with it.
  setsid env -u QT_QPA_PLATFORM -u XSCREENSAVER_WINDOW -u WAYLAND_DISPLAY \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent DISPLAY="$display" HOME="$work/home" \
    XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/home/cache" \
    "$work/root/usr/bin/vantrel" "${words[@]}" >"$work/$label.log" 2>&1 &
  program_pid=$!

  up=0
  for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    if covers_screen; then up=1; break; fi
    sleep 0.1
  done
  if ((up == 0)); then
    fail "$label (vantrel $argument): no full-screen window within 20 s"
    sed 's/^/  | /' "$work/$label.log" >&2
  else
    if lock_held; then actual_lock=held; else actual_lock=free; fi
    [[ "$actual_lock" == "$expect_lock" ]] || fail "$label (vantrel $argument): lock is $actual_lock, expected $expect_lock"
  fi

  kill -TERM "$program_pid" 2>/dev/null || true
  ended=0
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || { ended=1; break; }
    sleep 0.1
  done
  if ((ended == 0)); then
    fail "$label (vantrel $argument): still running 10 s after SIGTERM"
    kill -KILL -- "-$program_pid" 2>/dev/null || true
  fi
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  ((ended == 0 || status == expect_status)) ||
    fail "$label (vantrel $argument): exit status $status on SIGTERM, expected $expect_status"
done

((failures == 0)) || exit 1
echo "package $(basename "$deb") is complete, Depends: $(field Depends)"
