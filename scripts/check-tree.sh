#!/usr/bin/env bash
# Checks that keep the tree as clean as it is: every C++ file formatted by the tree's
# .clang-format, and includes that follow the layering (docs/design.md): each folder includes
# only the folders below it, and everything below the windows uses Qt Core only; and no file or
# function longer than scripts/measure-size.sh allows.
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

# The layers from the ground up, each with the project folders its files may include (its own
# folder is always allowed). Includes point down only: the platform includes nothing from core/,
# data/ or ui/; core/ nothing from data/ or ui/; data/ nothing from ui/; nothing below the
# windows includes ui/. The longest matching folder decides, so tools/launcher/ is not tools/.
declare -A allowed=(
    [platform/base]=""
    [platform/db]="platform/base"
    [platform/audio]="platform/base"
    [platform/strokes]="platform/base"
    [platform/ui]="platform/base platform/db"
    [core]="platform/base platform/db platform/audio platform/strokes"
    [data]="core platform/base platform/db platform/audio platform/strokes"
    [resources]="platform/base"
    [tools]="tools/launcher data core platform/base platform/db platform/strokes"
    [tools/launcher]="tools data core platform/base platform/db platform/ui resources"
    [ui]="tools data core resources platform/base platform/db platform/ui platform/audio platform/strokes"
)
# Below every window: Qt Core (and, for reading aloud, Multimedia) only, never Gui or Widgets.
qt_core_only=" platform/base platform/db platform/audio platform/strokes core data tools "

layer_of() { # a path inside the tree -> the longest layer folder that holds it, or nothing
    local path=$1 best="" layer
    for layer in "${!allowed[@]}"; do
        if [[ "$path" == "$layer/"* && ${#layer} -gt ${#best} ]]; then
            best=$layer
        fi
    done
    echo "$best"
}

check_file() {
    local file=$1 layer=$2 line number included target
    while IFS=: read -r number line; do
        included=${line#*#include }
        case "$included" in
        \"*/*)
            target=$(layer_of "${included//\"/}")
            if [ -n "$target" ] && [ "$target" != "$layer" ] &&
                [[ " ${allowed[$layer]} " != *" $target "* ]]; then
                fail "$file:$number includes $included ($layer/ may include only: ${allowed[$layer]:-nothing of the project})"
            fi
            ;;
        \<Q*)
            local name=${included#<}
            name=${name%>}
            if [[ "$qt_core_only" == *" $layer "* ]] &&
                { [[ "$name" == QtGui* || "$name" == QtWidgets* ]] || is_gui_header "$name"; }; then
                fail "$file:$number includes $included (Qt Core only in $layer/)"
            fi
            ;;
        esac
    done < <(grep -n '^#include ' "$file" || true)
}

for file in "${sources[@]}"; do
    layer=$(layer_of "$file")
    [ -n "$layer" ] && check_file "$file" "$layer"
done

# No file over 600 lines and no function over 60 outside tests/ and bench/.
if ! scripts/measure-size.sh >&2; then
    fail "files or functions too long (above); split them where the code has a seam"
fi

exit $status
