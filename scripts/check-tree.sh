#!/usr/bin/env bash
# Checks that keep the tree as clean as it is: every C++ file formatted by the tree's
# .clang-format, and includes that follow the layering (core, data, platform/db, platform/audio
# and the catalogue builder on Qt Core only and below every window; nothing below ui/ includes
# ui/).
# Run by the test command before it builds; exits non-zero and names each offence.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
fail() {
    echo "check-tree: $*" >&2
    status=1
}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/dev/null; then
    fail "not formatted with .clang-format (run clang-format -i on the files above):"
    clang-format --dry-run "${sources[@]}" 2>&1 | grep -E '^[^ ].*: (warning|error):' |
        cut -d: -f1 | sort -u >&2
fi

qt_include_dir=$(pkg-config --variable=includedir Qt6Core 2>/dev/null || true)
is_gui_header() { # <QName> from an include line
    local name=$1
    [ -n "$qt_include_dir" ] &&
        { [ -e "$qt_include_dir/QtGui/$name" ] || [ -e "$qt_include_dir/QtWidgets/$name" ]; }
}

# folder, then the project folders that it must not include
check_layer() {
    local folder=$1
    shift
    local file line included
    while IFS=: read -r file line included; do
        included=${included#*#include }
        case "$included" in
        \"*)
            for forbidden in "$@"; do
                [[ "$included" == "\"$forbidden/"* ]] && fail "$file:$line includes $included"
            done
            ;;
        \<Q*)
            local name=${included#<}
            name=${name%>}
            if [ "${QT_CORE_ONLY:-}" = 1 ] && { [[ "$name" == QtGui* || "$name" == QtWidgets* ]] ||
                is_gui_header "$name"; }; then
                fail "$file:$line includes $included (Qt Core only here)"
            fi
            ;;
        esac
    done < <(git grep -n '^#include ' -- "$folder" ':!tools/launcher' || true)
}

QT_CORE_ONLY=1 check_layer core ui platform/ui resources tools data
QT_CORE_ONLY=1 check_layer platform/db ui platform/ui resources tools data core
QT_CORE_ONLY=1 check_layer data ui platform/ui resources tools
# Reading aloud: Qt Core and Multimedia, below every window.
QT_CORE_ONLY=1 check_layer platform/audio ui platform/ui resources tools data
# The stroke data file: Qt Core and the SQLite API, below every window.
QT_CORE_ONLY=1 check_layer platform/strokes ui platform/ui resources tools data core
# The catalogue builder; its launcher is a program of the desktop and may show a message box.
QT_CORE_ONLY=1 check_layer tools ui platform/ui resources
check_layer platform/ui ui tools
check_layer resources ui tools

exit $status
