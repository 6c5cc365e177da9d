#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# packaging/check-hardening, which check-packages runs on our packages, passes programs built
# with this build's hardening flags, and rejects one built without them through each of its two
# checks, lintian and hardening-check, for each flag that Debian's compiler does not give anyway.
#   test_hardening_check.sh CHECK_HARDENING CXX "COMPILE_FLAGS" "LINK_FLAGS"
set -uo pipefail
check=$1
cxx=$2
read -ra compile_flags <<<"$3"
read -ra link_flags <<<"$4"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the flags protect: a local buffer (the stack protector) filled by a libc call that fortify
# can check.
cat >"$work/buffer.cpp" <<'EOF'
#include <cstdio>
#include <cstring>
int main(int argc, char **argv)
{
    char buffer[64];
    std::strcpy(buffer, argc > 1 ? argv[1] : "probe");
    std::puts(buffer);
}
EOF
# As in the demo market: the only fortifiable calls copy sizes known at run time alone, which
# fortify cannot check, so hardening-check alone would call it unfortified.
cat >"$work/copies.cpp" <<'EOF'
#include <cstdio>
#include <string>
int main(int argc, char **argv)
{
    std::string text(argv[0]);
    text += argc > 1 ? argv[1] : "";
    std::puts(text.c_str());
}
EOF
# probe_deb NAME SOURCE FLAG…: SOURCE built with -O2 and FLAGs, the one file of a package NAME.
probe_deb() {
    local name=$1 source=$2 root=$work/$1
    shift 2
    mkdir -p "$root/DEBIAN" "$root/usr/bin"
    "$cxx" -O2 "$@" "$work/$source" -o "$root/usr/bin/$name" || exit 1
    printf 'Package: %s\nVersion: 1\nArchitecture: %s\nMaintainer: Kiymet <dev@kiymet.app>\n%s\n' \
        "$name" "$(dpkg --print-architecture)" 'Description: hardening probe' >"$root/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$root" "$work/$name.deb" >/dev/null || exit 1
}
probe_deb hardened buffer.cpp "${compile_flags[@]}" "${link_flags[@]}"
probe_deb hardened-copies copies.cpp "${compile_flags[@]}" "${link_flags[@]}"
probe_deb plain buffer.cpp

said=$("$check" "$work/hardened.deb" "$work/hardened-copies.deb" 2>&1) ||
    fail "programs built with the flags were rejected:"$'\n'"$said"
if said=$("$check" "$work/plain.deb" 2>&1); then
    fail "the program built without the flags passed"
fi
for finding in 'lintian: .* hardening-no-fortify-functions' 'lintian: .* hardening-no-bindnow' \
    'hardening-check: +Stack protected: no' 'hardening-check: +Fortify Source functions: no' \
    'hardening-check: +Immediate binding: no'; do
    grep -qE "^check-hardening: $finding" <<<"$said" ||
        fail "without the flags, no \"$finding\" in:"$'\n'"$said"
done

[[ $failures -eq 0 ]] && echo "hardening check: passes the hardened programs, rejects the plain one"
exit $((failures > 0))
