#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# ./run builds only the two programs it runs and asks only for the packages that running needs;
# scripts/install-deps without an option (./test's) asks for every package. cmake and dpkg-query
# stand in, writing down what they were asked, and every package counts as installed; ./run then
# stops at the missing app.
#   test_run_build.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/build"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cat >"$work/bin/cmake" <<'END'
#!/bin/sh
echo "cmake $*" >>"$ASKED"
END
cat >"$work/bin/dpkg-query" <<'END'
#!/bin/sh
for package; do :; done
echo "package $package" >>"$ASKED"
printf 'install ok installed'
END
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query"

# A few packages that only ./test needs: the format check, the keyring tests, the package checks.
test_only='^package (clang-format|gnome-keyring|lintian|devscripts)$'

out=$(env ASKED="$work/run.asked" PATH="$work/bin:$PATH" KIYMET_BUILD_DIR="$work/build" \
    "$source_dir/run" --headless 2>&1)
rc=$?
[[ $rc -eq 1 && $out == *"was not built"* ]] ||
    fail "./run, with nothing built, gave exit $rc: $out"
builds=$(grep '^cmake --build' "$work/run.asked")
[[ $builds == 'cmake --build --preset default --target kiymet kiymet-market' ]] ||
    fail "./run built more or less than the app and the market: ${builds:-nothing}"
grep -qx 'package qt6-base-dev' "$work/run.asked" || fail "./run did not ask for Qt"
grep -qx 'package xvfb' "$work/run.asked" || fail "./run did not ask for the virtual display"
if grep -E "$test_only" "$work/run.asked"; then
    fail "./run asked for packages that only the tests need"
fi

env ASKED="$work/test.asked" PATH="$work/bin:$PATH" "$source_dir/scripts/install-deps" ||
    fail "scripts/install-deps failed"
[[ $(grep -cE "$test_only" "$work/test.asked") -eq 4 ]] ||
    fail "scripts/install-deps left out packages that the tests need"

[[ $failures -eq 0 ]] && echo "./run builds and installs only what it runs"
exit $((failures > 0))
