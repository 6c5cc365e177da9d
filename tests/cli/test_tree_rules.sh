#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-tree passes on this tree and fails, naming the file, on each rule broken on
# purpose in a copy of it: an include across a layer, an include without its layer, a QObject
# subclass without Q_OBJECT (directly and through a class of ours), a case change of text and a
# bare qWait.
#   test_tree_rules.sh SOURCE_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd) || exit 1
check=$source_dir/scripts/check-tree
failures=0

if ! out=$("$check" "$source_dir" 2>&1); then
    echo "FAIL: the tree itself breaks a rule:"
    echo "$out"
    failures=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# plant NAME FILE TEXT EXPECTED [--layers]: appends TEXT to FILE in a fresh copy of the tree and
# expects check-tree to fail with EXPECTED in its message.
plant() {
    local name=$1 file=$2 text=$3 expected=$4 mode=${5:-}
    rm -rf "$work/tree"
    mkdir "$work/tree"
    cp -r "$source_dir"/{src,tests,bench,tools,fuzz} "$work/tree"
    printf '%s\n' "$text" >>"$work/tree/$file"
    if out=$("$check" $mode "$work/tree" 2>&1); then
        echo "FAIL: $name was not refused"
        failures=1
    elif [[ $out != *"$expected"* ]]; then
        echo "FAIL: $name refused without naming it: $out"
        failures=1
    else
        echo "ok: $name: $out"
    fi
}

plant "core including the session" src/core/clock.h '#include "session/feeds/quote_feed.h"' \
    'src/core/clock.h' --layers
plant "session including the app" src/session/app_context.h '#include "app/shell/app_frame.h"' \
    'reaches app/, a layer above session/'
plant "include without its layer" src/app/views/main/card_view.cpp '#include "feeds/quote_feed.h"' \
    'does not name its layer'
plant "widget without Q_OBJECT" src/app/widgets/info_bar.h \
    $'namespace kiymet {\nclass Planted : public QLabel {\n    int x;\n};\n}' 'Planted derives from QObject'
plant "subclass of our own widget without Q_OBJECT" tests/gui/test_shell.cpp \
    $'class PlantedButton : public kiymet::MenuButton {\n};' 'PlantedButton derives from QObject'
plant "case change of a text" src/app/views/main/card_view.cpp \
    'static QString planted(const QString &caption) { return caption.toUpper(); }' 'a case change of text'
plant "fixed sleep in a test" tests/gui/test_shell.cpp 'static void planted() { QTest::qWait(100); }' \
    'a bare qWait'

exit "$failures"
