#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./run without a display, on an already built tree: it signs in by itself, waits for live
# prices, adds a card and saves a screenshot that is not blank.
#   test_run_headless.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY KIYMET_BUILD_DIR="$2" \
    "$source_dir/run" --headless --no-build --screenshot "$work/shot.png" | tail -n 1
[[ -s "$work/shot.png" ]] || { echo "FAIL: no screenshot"; exit 1; }
# A blank or single-colour window has a handful of colours; text and cards have hundreds.
colours=$(identify -format '%k' "$work/shot.png")
size=$(identify -format '%wx%h' "$work/shot.png")
echo "screenshot $size with $colours colours"
[[ $colours -gt 100 ]] || { echo "FAIL: the screenshot is blank"; exit 1; }
