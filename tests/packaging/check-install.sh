#!/usr/bin/env bash
# Installs the build tree into a staging folder and checks what a desktop needs of it:
#   check-install.sh BUILD_DIR FIXTURES_DIR
# - every file in its FHS/XDG place, a man page for every program in bin/;
# - the desktop entry and the metainfo accepted by their validators, where they are installed;
# - the launcher, run as the desktop entry runs it for a new user, makes the user's folder from
#   the template and starts the program there with the environment unchanged (a stand-in
#   program records where it was started).
set -euo pipefail

build=$1
fixtures=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
appId=example.dravenko.Quorvel
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for path in \
    bin/quorvel bin/quorvel-catalog bin/quorvel-lookup libexec/quorvel/quorvel-launch \
    share/applications/$appId.desktop share/metainfo/$appId.metainfo.xml \
    share/icons/hicolor/scalable/apps/$appId.svg share/icons/hicolor/48x48/apps/$appId.png \
    share/icons/hicolor/256x256/apps/$appId.png \
    share/doc/quorvel/copyright share/doc/quorvel/changelog.gz; do
    [ -e "$prefix/$path" ] || fail "$path is not installed"
done
for program in "$prefix"/bin/*; do
    name=$(basename "$program")
    [ -f "$prefix/share/man/man1/$name.1.gz" ] || fail "no man page for $name"
done
if grep -q QT_IM_MODULE "$prefix/share/applications/$appId.desktop"; then
    fail "the desktop entry sets QT_IM_MODULE"
fi
grep -q "^Exec=.*/quorvel-launch$" "$prefix/share/applications/$appId.desktop" ||
    fail "the desktop entry does not start the launcher"
# The clipboard's text reaches the program through its own option, never through a shell.
grep -q "^Exec=.*/quorvel-launch --search-clipboard$" "$prefix/share/applications/$appId.desktop" ||
    fail "the desktop entry has no action that looks up the clipboard"

# scripts/bootstrap.sh installs both validators for its test run.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/$appId.desktop" || fail "desktop entry"
else
    echo "SKIP: desktop-file-validate is not installed (desktop-file-utils)"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$appId.metainfo.xml" ||
        fail "metainfo"
else
    echo "SKIP: appstreamcli is not installed (appstream)"
fi

# A template as scripts/package.sh makes it, from a fixture instead of the npm data.
template=$stage/template
"$prefix/bin/quorvel-catalog" --tsv "$fixtures/basic.tsv" --out "$template" >/dev/null
install -m 0644 "$template/vestri.dat" "$prefix/share/quorvel/catalogue-template.dat"
install -m 0644 "$template/vestri.ini" "$prefix/share/quorvel/catalogue-template.ini"
templateKey=$(sed -n 's/^DatabasePassword=//p' "$template/vestri.ini" | tr -d '\r')
[ -f "$prefix/share/quorvel/vestridic.chm" ] || : >"$prefix/share/quorvel/vestridic.chm"
cat >"$prefix/bin/quorvel" <<'STANDIN'
#!/bin/sh
{ pwd; echo "QT_IM_MODULE=${QT_IM_MODULE-unset}"; echo "args=$*"; } >"$QUORVEL_STANDIN_LOG"
STANDIN
chmod 0755 "$prefix/bin/quorvel"

home=$stage/home
mkdir -p "$home"
log=$stage/started
launch() {
    env -u XDG_DATA_HOME HOME="$home" QUORVEL_STANDIN_LOG="$log" QT_IM_MODULE=fcitx \
        "$prefix/libexec/quorvel/quorvel-launch" "$@"
}
launch
folder=$home/.local/share/quorvel
[ "$(sed -n 1p "$log")" = "$folder" ] || fail "not started in $folder: $(sed -n 1p "$log")"
[ "$(sed -n 2p "$log")" = "QT_IM_MODULE=fcitx" ] || fail "input method changed: $(sed -n 2p "$log")"
[ "$(stat -c %a "$folder")" = 700 ] || fail "folder mode $(stat -c %a "$folder")"
[ "$(stat -c %a "$folder/vestri.ini")" = 600 ] || fail "settings mode"
[ -f "$folder/vestri.dat" ] || fail "no catalogue made"
[ "$(readlink "$folder/vestridic.chm")" = "$prefix/share/quorvel/vestridic.chm" ] ||
    fail "help not linked"
if grep -rqF "$templateKey" "$folder"; then fail "the template's key is in the user's folder"; fi
made=$(sha256sum <"$folder/vestri.dat")
launch again
[ "$(sha256sum <"$folder/vestri.dat")" = "$made" ] || fail "a later start changed the catalogue"
[ "$(sed -n 3p "$log")" = "args=again" ] || fail "arguments not passed on"

# XDG_DATA_HOME wins over HOME.
env HOME="$home" XDG_DATA_HOME="$stage/data" QUORVEL_STANDIN_LOG="$log" \
    "$prefix/libexec/quorvel/quorvel-launch"
[ "$(sed -n 1p "$log")" = "$stage/data/quorvel" ] || fail "XDG_DATA_HOME not used"

# The server's engine is a module loaded only when a server is named: the terminal look-up links
# no client library; the installed look-up finds the module (the unreachable server is then the
# error); without it the look-up names the missing file, and still reads a catalogue file.
lookup=$prefix/bin/quorvel-lookup
module=$(find "$prefix" -name quorvel-postgres.so)
[ -n "$module" ] || fail "the server engine module is not installed"
if ldd "$lookup" | grep -q libpq; then fail "quorvel-lookup links libpq"; fi
onServer=$stage/on-server
mkdir -p "$onServer"
printf '[SYSTEM]\r\nDatabaseServer=host=127.0.0.1 port=1 dbname=idioms connect_timeout=5\r\n' \
    >"$onServer/vestri.ini"
status=0
"$lookup" --out "$onServer" 一心一意 >/dev/null 2>"$stage/reason" || status=$?
{ [ "$status" -ne 0 ] && [ "$status" -lt 128 ]; } || fail "server look-up: exit status $status"
if grep -q "module" "$stage/reason"; then fail "module not found: $(cat "$stage/reason")"; fi
if [ -n "$module" ]; then
    mv "$module" "$module.away"
    status=0
    "$lookup" --out "$onServer" 一心一意 >/dev/null 2>"$stage/reason" || status=$?
    { [ "$status" -ne 0 ] && [ "$status" -lt 128 ]; } ||
        fail "look-up without the module: exit status $status"
    grep -qF "$module" "$stage/reason" || fail "the missing module is not named: $(cat "$stage/reason")"
    "$lookup" --out "$template" 一心一意 | grep -q "一心一意" ||
        fail "the file look-up needs the server module"
    mv "$module.away" "$module"
fi

# Without a template the launcher stops with a message and starts nothing.
rm "$prefix/share/quorvel/catalogue-template.dat" "$log"
# (No display: the reason goes to the error output only, no box waits for a click.)
if env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$stage/other" \
    QUORVEL_STANDIN_LOG="$log" timeout 20 "$prefix/libexec/quorvel/quorvel-launch" \
    2>"$stage/reason" </dev/null; then
    fail "a start without a template succeeded"
fi
[ ! -e "$log" ] || fail "the program was started without a catalogue"
grep -q "catalogue-template.dat" "$stage/reason" || fail "no reason given: $(cat "$stage/reason")"
[ ! -e "$stage/other/.local/share/quorvel/vestri.dat" ] || fail "a catalogue without a template"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install tree checked"
