# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash disable=SC2154 # `work` and `pids` are the caller's
# The demo market on free ports, and Kıymet signed in against it from a stored demo code: shared
# by ./run and packaging/check-packages. Source it; the caller owns `work` (a temporary folder)
# and the `pids` array, and stops what is in it on exit.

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

# wait_for_log FILE PATTERN SECONDS: true once PATTERN shows in FILE, false after SECONDS.
wait_for_log() {
    until_true "$3" grep -q -- "$2" "$1" 2>/dev/null
}

# start_market MARKET [ARG…]: the market on free ports, so that it never clashes with another
# market or a test. Once it is ready, `market_settings` holds the settings that point Kıymet at
# it. Fails, with the market's log on stderr, when it does not start; its log is $work/market.log.
start_market() {
    local market=$1
    shift
    "$market" --http-port 0 --port-base 0 --fx-port 0 "$@" >"$work/market.log" 2>&1 &
    pids+=($!)
    if ! wait_for_log "$work/market.log" '^ready' 10; then
        cat "$work/market.log" >&2
        return 1
    fi
    local ports
    port_of() { sed -n "s/^$1 .*:\([0-9]*\)\(\/.*\)\{0,1\}\$/\1/p" "$work/market.log" | head -n1; }
    ports=$(port_of 'tick data Harem'),$(port_of 'tick data Piyasa'),$(port_of 'tick data Özbey')
    ports+=,$(port_of 'tick data Nadir')
    market_settings=(--account-service "http://127.0.0.1:$(port_of 'account service')"
        --tick-host 127.0.0.1 --tick-ports "$ports")
}

# start_virtual_display: an X display of its own (Xvfb, 1280 × 720), as DISPLAY; Xvfb picks a free
# number itself, so two at once never meet. Fails, with Xvfb's log on stderr, when it does not
# come up; its log is $work/xvfb.log.
start_virtual_display() {
    # No reset when a client disconnects: a program could meet the server mid-reset.
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$work/xvfb.display" \
        >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local tenth
    for ((tenth = 0; tenth < 100; tenth++)); do
        [[ -s $work/xvfb.display ]] && break
        sleep 0.1
    done
    [[ -s $work/xvfb.display ]] || { cat "$work/xvfb.log" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/xvfb.display")"
}

# own_home HOME: sets `home_env` to the environment that gives Kıymet a home of its own in the
# folder HOME: settings, data (the stored code, the day's setup), cache and runtime folder (where
# a running Kıymet holds its lock), and no desktop keyring. Kıymet then never meets an installed
# one: neither its window, nor its files, nor a code a dealer stored.
own_home() {
    local home=$1
    mkdir -p -m 700 "$home" "$home/data" "$home/runtime"
    home_env=(XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data"
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
        DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent)
}

# start_signed_in KIYMET CODE [env argument…]: Kıymet against the market, in a home of its own
# (own_home) in $work. CODE is stored in the file the keyring falls back to, so Kıymet signs in at
# start, as it does for a returning dealer; a day's setup already in its data folder
# ($work/home/data/kiymet) comes back. The env arguments come first (-u NAME, NAME=VALUE).
# Its log is $work/app.log; once prices flow, it says "prices live".
start_signed_in() {
    local app=$1 code=$2 home=$work/home
    shift 2
    [[ $code =~ ^[A-Za-z0-9_-]+$ ]] || { echo "$code is not a demo code" >&2; return 1; }
    own_home "$home"
    mkdir -p -m 700 "$home/data/kiymet"
    (umask 077 && printf '{"code": "%s"}\n' "$code" >"$home/data/kiymet/preferences.json")
    env "$@" "${home_env[@]}" "$app" "${market_settings[@]}" >"$work/app.log" 2>&1 &
    pids+=($!)
}
