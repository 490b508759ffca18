#!/bin/sh
# Makes the StarDict dictionary of a catalogue's idioms (the idiom as the headword; its pinyin and
# explanation as the article) with stardict-tools' tabfile:
#
#   bench/stardict-dictionary.sh CATALOGUE_DIR OUT_DIR
#
# OUT_DIR/idioms.{ifo,idx,dict.dz} and the tab file OUT_DIR/idioms.txt are written. The password
# goes to sqlcipher on its standard input, never on a command line. Needs sqlcipher and
# stardict-tools; installs nothing.
set -eu
catalogue=$(cd "$1" && pwd)
out=$2
tabfile=/usr/lib/stardict-tools/tabfile
for tool in sqlcipher "$tabfile"; do
    command -v "$tool" >/dev/null || { echo "stardict-dictionary: $tool is missing" >&2; exit 2; }
done
mkdir -p "$out"
password=$(sed -n 's/^[[:space:]]*DatabasePassword[[:space:]]*=[[:space:]]*//Ip' \
    "$catalogue/vestri.ini" | tr -d '\r' | head -n 1 | sed "s/'/''/g")
sqlcipher "$catalogue/vestri.dat" >"$out/idioms.txt" <<SQL
PRAGMA key='$password';
.headers off
.mode list
.separator "\t"
SELECT ItemName, ItemPY || '\n' || replace(replace(coalesce(Description, ''), char(13), ''),
       char(10), '\n') FROM Item ORDER BY ItemID;
SQL
unset password
"$tabfile" "$out/idioms.txt" >/dev/null 2>&1
