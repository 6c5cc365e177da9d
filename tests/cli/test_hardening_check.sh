#!/usr/bin/env bash
# packaging/check-hardening, which check-packages runs on our packages, passes a program built
# with this build's hardening flags and rejects one built without them, through each of its two
# checks: lintian and hardening-check.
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
cat >"$work/probe.cpp" <<'EOF'
#include <cstdio>
#include <cstring>
int main(int argc, char **argv)
{
    char buffer[64];
    std::strcpy(buffer, argc > 1 ? argv[1] : "probe");
    std::puts(buffer);
}
EOF
# probe_deb NAME FLAG…: the program built with -O2 and FLAGs, as the one file of a package NAME.
probe_deb() {
    local name=$1 root=$work/$1
    shift
    mkdir -p "$root/DEBIAN" "$root/usr/bin"
    "$cxx" -O2 "$@" "$work/probe.cpp" -o "$root/usr/bin/$name" || exit 1
    printf 'Package: %s\nVersion: 1\nArchitecture: %s\nMaintainer: Kiymet <dev@kiymet.app>\n%s\n' \
        "$name" "$(dpkg --print-architecture)" 'Description: hardening probe' >"$root/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$root" "$work/$name.deb" >/dev/null || exit 1
}
probe_deb probe-hardened "${compile_flags[@]}" "${link_flags[@]}"
probe_deb probe-plain

said=$("$check" "$work/probe-hardened.deb" 2>&1) ||
    fail "the program built with the flags was rejected:"$'\n'"$said"
if said=$("$check" "$work/probe-plain.deb" 2>&1); then
    fail "the program built without the flags passed"
fi
grep -q '^check-hardening: lintian: .*: hardening-no-' <<<"$said" ||
    fail "lintian found nothing wrong with the program built without the flags:"$'\n'"$said"
grep -q '^check-hardening: hardening-check: .*: no' <<<"$said" ||
    fail "hardening-check found nothing wrong with the program built without the flags:"$'\n'"$said"

[[ $failures -eq 0 ]] && echo "hardening check: passes the hardened program, both checks reject the plain one"
exit $((failures > 0))
