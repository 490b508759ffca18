#!/usr/bin/env bash
# Lists the C++ files over 600 lines and the functions over 60 lines outside tests/ and bench/,
# read from the formatted code: a function's body opens with "{" alone on a line
# at the indent of its declaration (the tree's .clang-format puts it there, member functions
# defined in a class included) and closes with the next "}" at that indent; class, struct, enum,
# union and namespace bodies open the same way and are skipped. Exits non-zero when any is found.
set -euo pipefail
cd "$(dirname "$0")/.."
max_file=${MAX_FILE_LINES:-600}
max_function=${MAX_FUNCTION_LINES:-60}
status=0
mapfile -t sources < <(git ls-files '*.cpp' '*.h' ':!tests/' ':!bench/')
for file in "${sources[@]}"; do
    lines=$(wc -l <"$file")
    if [ "$lines" -gt "$max_file" ]; then
        echo "$file: $lines lines"
        status=1
    fi
done
awk -v max="$max_function" '
    function indentOf(text) { match(text, /^ */); return RLENGTH }
    FNR == 1 { depth = 0 }
    # The last line at each indent that starts a declaration: what a "{" alone at that indent opens.
    /^ *([A-Za-z_~]|\[\[)/ { header[indentOf($0)] = $0; headerLine[indentOf($0)] = FNR }
    /^ *\{$/ {
        n = indentOf($0); h = header[n]
        isType = h ~ /^ *(template <.*> )?(class|struct|enum|union|namespace)( |$)/
        isFunction = !isType && h ~ /\(/
        if (isFunction) { open[n] = headerLine[n]; name[n] = h }
        delete header[n]
    }
    /^ *\}/ {
        n = indentOf($0)
        if (n in open) {
            length_ = FNR - open[n] + 1
            if (length_ > max) { sub(/^ */, "", name[n]); printf "%s:%d: %s (%d lines)\n", FILENAME, open[n], name[n], length_; bad = 1 }
            delete open[n]
        }
    }
    END { exit bad }
' "${sources[@]}" || status=1
exit $status
