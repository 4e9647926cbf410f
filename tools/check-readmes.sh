#!/bin/sh
# Fails when a folder's README.md and the folder disagree about its files.
# A README lists a file as the first name in backquotes of a top-level bullet
# ("- `Save.cpp` — ...") or of a table row ("| `State.h/.cpp` | ..."), where
# `Name.cpp/.h` and `Name.h/.cpp` stand for both files. Every file of the
# folder (README.md and hidden files aside) must be listed, and every listed
# name must be a file there. Run from anywhere; no git needed.
cd "$(dirname "$0")/.." || exit 2
FOLDERS="shell buffer screen input vavi files print setup help platform tools"
status=0
for d in $FOLDERS; do
    if [ ! -f "$d/README.md" ]; then
        echo "$d/: no README.md"
        status=1
        continue
    fi
    listed=$(grep -E '^(- |\| )' "$d/README.md" |
        sed -n 's/^[^`]*`\([^`]*\)`.*/\1/p' |
        grep -E '^[A-Za-z0-9_.+-]+\.(cpp|h|sh|py)(/\.(cpp|h))?$' |
        sed -e 's|^\(.*\)\.cpp/\.h$|\1.cpp\n\1.h|' -e 's|^\(.*\)\.h/\.cpp$|\1.h\n\1.cpp|' |
        sort -u)
    present=$(find "$d" -mindepth 1 -maxdepth 1 -type f ! -name README.md ! -name '.*' |
        sed 's|^.*/||' | sort -u)
    missing=$(printf '%s\n' "$present" | grep -vxF -e "$listed" -e '')
    stale=$(printf '%s\n' "$listed" | grep -vxF -e "$present" -e '')
    for f in $missing; do
        echo "$d/README.md does not list $f"
        status=1
    done
    for f in $stale; do
        echo "$d/README.md lists $f, which is not in $d/"
        status=1
    done
done
exit $status
