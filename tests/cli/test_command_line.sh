#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The command line answers without a display: --help, --version and every refused setting.
# QT_QPA_PLATFORM=xcb with no DISPLAY makes any attempt to reach the window system abort.
#   test_command_line.sh KIYMET VERSION
set -uo pipefail
app=$1
version=$2
failures=0

# expect CODE PATTERN ARG…: exit code CODE, and PATTERN (a grep -E pattern) matching the whole
# output, which is one line unless the pattern says otherwise.
expect() {
    local code=$1 pattern=$2
    shift 2
    local out rc
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb HOME="$work" \
        XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime" \
        "$app" "$@" 2>&1)
    rc=$?
    if [[ $rc -ne $code ]] || ! grep -Eq -- "$pattern" <<<"$out"; then
        echo "FAIL: kiymet $* gave exit $rc (wanted $code):"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"

expect 0 "^kiymet ${version//./\\.}\$" --version
expect 0 '^Copyright [0-9]{4} Kıymet developers\. License GPL-3\.0-or-later ' --version
expect 0 '^Usage: kiymet \[options\]' --help
expect 0 '--tick-ports <PORTS>' -h
expect 0 '--restore-session <on\|off>' --help
expect 2 '^invalid setting tick-host: "a b" is not a host name or address$' --tick-host 'a b'
expect 2 '^invalid setting restore-session: "no" is not on or off$' --restore-session no
expect 2 '^invalid setting lookup-timeout-ms: ' --lookup-timeout-ms 0
expect 2 '^invalid setting account-service: ' --account-service http://10.0.0.2:9000
expect 2 '^Unknown option' --no-such-setting
expect 2 '^unexpected argument "extra"$' extra
printf 'tick-host = "bad host"\n' >"$work/bad.ini"
expect 2 '^invalid setting tick-host: ' --config "$work/bad.ini"

[[ $failures -eq 0 ]] && echo "command line: all answered without a display"
exit $((failures > 0))
