#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One Kıymet at a time, through the built program: while a first copy runs, a second start exits
# 0 with a line on stderr, and the first is asked to come to the front; a copy killed outright
# does not keep the next one out. Every copy runs offscreen with folders of its own, so the test
# never meets another test's copy or a dealer's.
#   test_one_at_a_time.sh KIYMET
set -uo pipefail
app=$1
work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        { kill -9 "$pid" && wait "$pid"; } 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The program as every copy here starts: no stored code, so it stays on the login page without
# asking the service. env replaces itself with the program, so $! is the program's id.
kiymet=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen HOME="$work"
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
    XDG_CACHE_HOME="$work/cache" DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
    "$app" --account-service http://127.0.0.1:9)

# until_true SECONDS COMMAND…: true once COMMAND is, false after SECONDS.
until_true() {
    local seconds=$1 tenth
    shift
    for ((tenth = 0; tenth < seconds * 10; tenth++)); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}
lock_holder() { [[ "$(head -n1 "$work/runtime/kiymet.lock" 2>/dev/null)" == "$1" ]]; }
said() { grep -q -- "$2" "$1"; }

# start_first LOG: a copy in the background that holds the lock.
start_first() {
    "${kiymet[@]}" >"$1" 2>&1 &
    pids+=($!)
    first=$!
    until_true 30 lock_holder "$first" && until_true 10 test -S "$work/runtime/kiymet.socket" ||
        fail "the first copy did not take the lock; its log: $(cat "$1")"
}

# second_start FIRST_LOG: a second start while the first holds the lock.
second_start() {
    local err rc
    err=$(timeout 60 "${kiymet[@]}" 2>&1 >/dev/null)
    rc=$?
    [[ $rc -eq 0 ]] || fail "a second start gave exit $rc (wanted 0): $err"
    grep -qFx 'kiymet: already running; its window is brought to the front' <<<"$err" ||
        fail "a second start said: $err"
    until_true 10 said "$1" 'a second start asked for this window' ||
        fail "the first copy was not asked to come to the front; its log: $(cat "$1")"
    kill -0 "$first" 2>/dev/null || fail "the first copy ended"
}

start_first "$work/first.log"
second_start "$work/first.log"

# A copy killed outright leaves its lock and its socket; the next start takes both over.
{ kill -9 "$first" && wait "$first"; } 2>/dev/null
[[ -e "$work/runtime/kiymet.lock" ]] || fail "the killed copy left no lock to take over"
start_first "$work/after-crash.log"
second_start "$work/after-crash.log"

[[ $failures -eq 0 ]] && echo "one at a time: a second start brings the first to the front"
exit $((failures > 0))
