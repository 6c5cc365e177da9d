#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A request to stop ends Kıymet as closing its window does, through the built program: SIGTERM
# (a shut-down), SIGINT (Ctrl+C) and SIGHUP (its terminal closing), each 100 ms after the dealer
# typed into a card, end it with 0 within seconds, and the edit is in the day's setup. Kıymet runs
# signed in against the demo market on a virtual display, where keys can be typed into it, in a
# home of its own for each signal.
#   test_stop_signals.sh SOURCE_DIR KIYMET MARKET
set -uo pipefail
# Job control: without it, bash starts a program in the background with SIGINT ignored, and
# Kıymet keeps a signal ignored that it was started with.
set -m
source_dir=$1
app=$2
market=$3
top=$(mktemp -d)
work=$top
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        { kill -9 "${pids[i]}" && wait "${pids[i]}"; } 2>/dev/null
    done
    rm -rf "$top"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

source "$source_dir/scripts/demo-session.bash"
start_market "$market" || { echo "FAIL: the demo market did not start"; exit 1; }
start_virtual_display || { echo "FAIL: Xvfb did not start"; exit 1; }

# The first card's FARK as the day's setup file holds it (written a second after a change).
saved_fark() {
    sed -n 's/^ *"text2": "\([^"]*\)".*$/\1/p' "$work/home/data/kiymet/day-setup.json" 2>/dev/null
}
fark_is() { [[ "$(saved_fark)" == "$1" ]]; }
ended() { ! kill -0 "$1" 2>/dev/null; }

# stop_after_an_edit SIGNAL
stop_after_an_edit() {
    local signal=$1 pid window rc
    work=$top/$signal
    mkdir -p "$work/home/data/kiymet"
    # A free-market card, its FARK empty.
    echo '{"version": 1, "cards": [{"cardKind": 1, "isBuy": true, "isManual1": false,
        "isManual2": false, "isManual4": false, "isManual5": false, "isManual6": false,
        "texts": {}}]}' >"$work/home/data/kiymet/day-setup.json"
    start_signed_in "$app" DEMO-TICK -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb
    pid=${pids[-1]}
    wait_for_log "$work/app.log" ': prices live' 30 ||
        { fail "$signal: no live prices; the log: $(cat "$work/app.log")"; return; }
    window=$(xdotool search --pid "$pid" --onlyvisible | head -n1)
    # Ctrl+1 puts the focus in the card's first box, its computed SPOT ONS; Tab takes it to FARK.
    # The first digit, once written, says the keys reach the box.
    xdotool windowfocus --sync "$window" key ctrl+1 Tab type 7
    until_true 10 fark_is 7 || { fail "$signal: the typed FARK never reached the file"; return; }
    xdotool type 5
    sleep 0.1 # the request to stop comes 100 ms after the edit, well within the second's delay
    kill -s "$signal" "$pid"
    until_true 10 ended "$pid" || { fail "$signal: Kıymet still runs 10 s after SIG$signal"; return; }
    wait "$pid"
    rc=$?
    [[ $rc -eq 0 ]] || fail "$signal: exit $rc after SIG$signal (wanted 0)"
    fark_is 75 || fail "$signal: the day's setup holds FARK \"$(saved_fark)\", not the 75 typed"
}

for signal in TERM INT HUP; do
    stop_after_an_edit "$signal"
done
[[ $failures -eq 0 ]] && echo "SIGTERM, SIGINT and SIGHUP: the edit typed just before is kept, exit 0"
exit $((failures > 0))
