#!/bin/sh
# Fails on an include that points up the folder order (shell/README.md): a
# folder below shell/ that includes shell/, or platform/ including any editor
# folder. Run from anywhere; no git needed.
cd "$(dirname "$0")/.." || exit 2
EDITOR="shell buffer screen input vavi files print setup help"
INCLUDE='^[[:space:]]*#[[:space:]]*include[[:space:]]*"'
status=0
for d in buffer screen input vavi files print setup help platform; do
    hits=$(grep -HnE "$INCLUDE"'shell/' "$d"/*.cpp "$d"/*.h 2>/dev/null)
    if [ -n "$hits" ]; then
        printf '%s\n' "$hits" | sed 's/$/   <- shell\/ is above '"$d"'\//'
        status=1
    fi
done
editor=$(echo "$EDITOR" | tr ' ' '|')
hits=$(grep -HnE "$INCLUDE($editor)/" platform/*.cpp platform/*.h 2>/dev/null)
if [ -n "$hits" ]; then
    printf '%s\n' "$hits" | sed 's/$/   <- platform\/ knows nothing of the editor/'
    status=1
fi
exit $status
