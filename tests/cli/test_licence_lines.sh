#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# LICENSE holds the whole licence text, and every source file of the tree (C++, CMake, man-page
# includes, scripts) names the licence in its first line, or in its second after a "#!" line.
# New files count before they are committed; files git ignores do not.
#   test_licence_lines.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
line='SPDX-License-Identifier: GPL-3.0-or-later'
if ! git rev-parse --git-dir >/dev/null 2>&1; then
    echo "not a git checkout, so no list of the tree's files: skipped"
    exit 77
fi
failures=0

if [[ -f /usr/share/common-licenses/GPL-3 ]] && ! cmp -s LICENSE /usr/share/common-licenses/GPL-3; then
    echo "FAIL: LICENSE is not the text of /usr/share/common-licenses/GPL-3"
    failures=1
fi

sources=()
while IFS= read -r -d '' file; do
    [[ -f $file ]] || continue # deleted, not yet committed
    case $file in
    fuzz/corpus/* | docs/* | assets/*) continue ;;
    *.cpp | *.h | CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.bash | *.h2m | *.h2m.in) ;;
    *)
        start=
        read -r -n2 start <"$file"
        [[ $start == '#!' ]] || continue
        ;;
    esac
    sources+=("$file")
done < <(git ls-files -z --cached --others --exclude-standard)
# One pass over the first two lines of every file: the names of those without the line.
mapfile -t missing < <(awk -v line="$line" '
    FNR == 1 { if (NR > 1 && !found) print name; name = FILENAME; found = 0 }
    FNR > 2 { nextfile }
    index($0, line) { found = 1 }
    END { if (NR > 0 && !found) print name }' "${sources[@]}")
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "FAIL: these files lack \"$line\" at the top:"
    printf '    %s\n' "${missing[@]}"
    failures=1
fi

[[ $failures -eq 0 ]] && echo "licence: LICENSE and every source file's SPDX line in place"
exit "$failures"
