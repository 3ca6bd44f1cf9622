#!/usr/bin/env bash
# The Windows packages' test (part of the README's test command, after scripts/test-windows.sh,
# in its build folder): the package command refuses the sample host without --demo and makes
# the demo zip and installer with it; the zip holds exactly what the programs load, the licence
# texts and the levelshots folders; unpacked into a fresh Wine prefix, and installed there
# silently (under Program Files, and where /D= says), the program starts offscreen against the
# sample host and shows the map picture of a server whose reply filled its row (the probe of
# tests/package, loaded as a Qt plugin), and so it does after zorvek-levelshots.exe imported a
# game of the prefix's registry (beside a portable copy, into the user's folder for an
# installed one); the silent uninstall leaves no file, folder, shortcut or registry key of the
# program.
# Runs in a network namespace of its own where it can, so the sample host's port is its own.
# Prints "N passed, N failed" last.
#
# ZORVEK_NATIVE_BUILD_DIR: the native build whose sample host serves (default build).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${BUILD_WINDOWS:-$repo/build-windows}")"
native="$(realpath -m "${ZORVEK_NATIVE_BUILD_DIR:-$repo/build}")"
source "$repo/scripts/windows-common.sh"

if [ "${1:-}" != "--inside" ]; then
    if unshare --net true 2>/dev/null; then
        exec unshare --net "$0" --inside --own-network
    fi
    echo "no network namespace of the test's own here: the sample host listens on the machine's loopback"
    exec "$0" --inside
fi
[ "${2:-}" = "--own-network" ] && ip link set lo up

qt="$(windows_qt)"
source "$repo/scripts/packages.sh"
"$repo/scripts/ensure-packages.sh" "${WINDOWS_PACKAGE_PACKAGES[@]}" binutils-mingw-w64-x86-64 >&2
scratch="$(mktemp -d "${TMPDIR:-/tmp}/zorvek-windows-packages.XXXXXX")"
host_pid=
cleanup() {
    [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
    windows_stop_prefix
    rm -rf "$scratch"
}
trap cleanup EXIT
passed=0
failed=0
check() {
    local what="$1"
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
    fi
}

# --- The package command -------------------------------------------------------------------
refused() {
    ! BUILD_WINDOWS="$build" "$repo/scripts/package-windows.sh" >"$scratch/refused.log" 2>&1 &&
        grep -q "the bundled sample host" "$scratch/refused.log"
}
check "the package command refuses the sample host without --demo" refused
BUILD_WINDOWS="$build" "$repo/scripts/package-windows.sh" --demo >"$scratch/packages.txt" 2>"$scratch/package.log" ||
    { cat "$scratch/package.log" >&2; echo "0 passed, 1 failed"; exit 1; }
setup="$(tail -2 "$scratch/packages.txt" | head -1)"
zip="$(tail -1 "$scratch/packages.txt")"
named_demo() { case "$(basename "$setup") $(basename "$zip")" in *demo*setup.exe\ *demo*win64.zip) ;; *) return 1 ;; esac; }
check "the demo packages say demo: $(basename "$setup"), $(basename "$zip")" named_demo
ls -l "$setup" "$zip"

windows_log "a fresh Wine prefix"
windows_prefix "$scratch/prefix" "$qt"
system32="$WINEPREFIX/drive_c/windows/system32"

# --- The zip's files: exactly what the program loads ------------------------------------------
mkdir -p "$scratch/zip"
unzip -q "$zip" -d "$scratch/zip"
top="$(find "$scratch/zip" -mindepth 1 -maxdepth 1 -type d)"
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
# What the program and the plugins it loads import, followed through the libraries beside it;
# an import that is not beside it must be a system library (or one of Windows' API sets).
zip_holds_what_the_program_loads() {
    local -A needed=()
    local queue=("$top/zorvek.exe" "$top/zorvek-lists.exe" "$top/zorvek-levelshots.exe" "$top/platforms/qwindows.dll" "$top/styles/qwindowsvistastyle.dll"
        "$top/imageformats/qjpeg.dll")
    local file dll found ok=0
    while [ ${#queue[@]} -gt 0 ]; do
        file="${queue[0]}"
        queue=("${queue[@]:1}")
        [ -f "$file" ] || { echo "missing: ${file#"$top"/}"; ok=1; continue; }
        needed["${file#"$top"/}"]=1
        for dll in $(imports "$file"); do
            found="$(find "$top" -maxdepth 1 -iname "$dll" | head -1)"
            if [ -n "$found" ]; then
                [ -n "${needed[${found#"$top"/}]:-}" ] || queue+=("$found")
            elif [[ ! "${dll,,}" =~ ^(api|ext)-ms- ]] && [ -z "$(find "$system32" -maxdepth 1 -iname "$dll" | head -1)" ]; then
                echo "neither beside the program nor a system library: $dll (of ${file#"$top"/})"
                ok=1
            fi
        done
    done
    while read -r file; do
        case "$file" in
        licenses/COPYING.txt | licenses/THIRD-PARTY.txt | licenses/Qt-LGPL-3.0.txt | licenses/Qt-copyright.txt) ;;
        licenses/libzip-LICENSE.txt | licenses/libzip-copyright.txt | licenses/libsquish-LICENSE.txt) ;;
        licenses/libsquish-copyright.txt | licenses/zlib-copyright.txt) ;;
        *) [ -n "${needed[$file]:-}" ] || { echo "not loaded by the program: $file"; ok=1; } ;;
        esac
    done < <(cd "$top" && find . -type f | sed 's|^\./||' | sort)
    for game in codwaw cod4 cod1-coduo cod2; do
        [ -d "$top/levelshots/$game" ] && [ -z "$(ls -A "$top/levelshots/$game")" ] ||
            { echo "levelshots/$game is no empty folder"; ok=1; }
    done
    [ "$(cd "$top" && find . -type d | wc -l)" -eq 10 ] || { echo "other folders: $(cd "$top" && find . -type d)"; ok=1; }
    return $ok
}
check "the zip holds zorvek.exe, zorvek-lists.exe, zorvek-levelshots.exe, what they load, the licences and the levelshots folders" \
    zip_holds_what_the_program_loads
(cd "$top" && find . -type f -printf '%s %P\n' | sort -k2)

# --- The program unpacked and installed, against the sample host -------------------------------
mkdir -p "$scratch/pictures"
"$native/tools/sample-host/sample-host" --port 8780 --levelshots "$scratch/pictures" >"$scratch/host.log" 2>&1 &
host_pid=$!
for _ in $(seq 1 100); do
    grep -q "sample host ready" "$scratch/host.log" && break
    sleep 0.1
done
# Offscreen: the packages carry the windows platform only, the offscreen one comes from Qt's folder.
export WINEQT_PLUGIN_PATH="$(windows_path "$build/tests/package/plugins")" WINEQT_QPA_GENERIC_PLUGINS=zorvekprobe
export WINEQT_QPA_PLATFORM_PLUGIN_PATH="$(windows_path "$qt/plugins/platforms")"
# Starts one zorvek.exe with the probe; true when it showed the picture of the map of a server
# whose reply filled its row, from the levelshots folder $2.
shows_a_picture_of() {
    local exe="$1" levelshots="$2" log="$scratch/probe-$(basename "$(dirname "$1")")-$RANDOM.log"
    ZORVEK_PROBE_PICTURES="$(windows_path "$levelshots/codwaw")" ZORVEK_PROBE_POSTER='C:\none' \
        timeout 90 "$wine_cmd" "$exe" >"$log" 2>&1 || true
    cat "$log"
    grep -q "^probe: levelshot: .*codwaw.*\.jpg" "$log" &&
        # The icon the windows show before they take the program's own: the program's too.
        grep -q "^probe: class icon: IDI_ICON1" "$log"
}
# The same with the sample host's map pictures put into that folder first.
runs_against_the_sample_host() {
    cp -r "$scratch/pictures/." "$2/"
    shows_a_picture_of "$@"
}

# A CoD:WaW installed where its installer writes "InstallPath": the registry's 32-bit view,
# its folder holding the sample game's archives (pictures of the sample host's CoD:WaW maps).
mkdir -p "$WINEPREFIX/drive_c/Games"
"$native/tools/sample-game/sample-game" --game codwaw --pictures 13 "$WINEPREFIX/drive_c/Games/CoD WaW"
"$wine_cmd" reg add 'HKLM\Software\Activision\Call of Duty WAW' /v InstallPath /t REG_SZ /d 'C:\Games\CoD WaW' \
    /f /reg:32 >/dev/null 2>&1
# zorvek-levelshots.exe ($1) finds it and writes its 13 pictures into the levelshots folder $2.
imports_the_installed_game() {
    local log="$scratch/levelshots-$RANDOM.log"
    local status=0
    timeout 90 "$wine_cmd" "$1" "${@:3}" >"$log" 2>&1 || status=$?
    cat "$log"
    # 124: still running after 90 s (under Wine it has been seen to hang at its exit, after
    # its report was out).
    [ "$status" -eq 0 ] || { echo "zorvek-levelshots.exe ended with status $status"; return 1; }
    grep -qF 'CoD:WaW (registr: C:\Games\CoD WaW): zapsáno 13, ponecháno 0, přeskočeno 0' "$log" || return 1
    local pictures
    pictures="$(find "$2/codwaw" -name 'mp_*.jpg' | wc -l)"
    [ "$pictures" -eq 13 ] || { echo "$pictures pictures in $2/codwaw:"; ls -la "$2/codwaw"; return 1; }
}
mkdir -p "$WINEPREFIX/drive_c/portable"
cp -r "$top" "$WINEPREFIX/drive_c/portable/"
check "the unpacked zorvek.exe fills a row from a server's reply" \
    runs_against_the_sample_host "$WINEPREFIX/drive_c/portable/$(basename "$top")/zorvek.exe" \
    "$WINEPREFIX/drive_c/portable/$(basename "$top")/levelshots"

# The list host operator's tool of the zip, a console program, against the same host.
lists_check_the_sample_host() {
    local log="$scratch/lists-check.log"
    timeout 90 "$wine_cmd" "$1" check http://127.0.0.1:8780 >"$log" 2>&1 || { cat "$log"; return 1; }
    grep -q "^== http://127.0.0.1:8780/zorvek/zorvek_listservers_cod4.txt (CoD4:MW)" "$log" &&
        grep -q "^plakát stažen: " "$log"
}
check "the unpacked zorvek-lists.exe checks the sample host's lists" \
    lists_check_the_sample_host "$WINEPREFIX/drive_c/portable/$(basename "$top")/zorvek-lists.exe"

# The zip's zorvek-levelshots.exe writes beside itself (a portable copy), over the pictures
# there; the zip's browser then shows one.
portable="$WINEPREFIX/drive_c/portable/$(basename "$top")"
check "the unpacked zorvek-levelshots.exe imports the installed CoD:WaW beside itself" \
    imports_the_installed_game "$portable/zorvek-levelshots.exe" "$portable/levelshots" --replace
check "the unpacked zorvek.exe shows a picture that zorvek-levelshots.exe made" \
    shows_a_picture_of "$portable/zorvek.exe" "$portable/levelshots"

installed="$WINEPREFIX/drive_c/Program Files/Zorvek"
"$wine_cmd" "$setup" /S
installed_as_documented() {
    local ok=0
    [ -f "$installed/zorvek.exe" ] && [ -f "$installed/zorvek-lists.exe" ] && [ -f "$installed/Uninstall.exe" ] && [ -f "$installed/licenses/THIRD-PARTY.txt" ] || ok=1
    for game in codwaw cod4 cod1-coduo cod2; do
        [ -d "$installed/share/zorvek/levelshots/$game" ] || ok=1
    done
    [ ! -e "$installed/levelshots" ] || { echo "a levelshots folder beside the installed program"; ok=1; }
    [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -iname 'Zorvek.lnk')" ] || { echo "no Start-menu entry"; ok=1; }
    [ -n "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name "$levelshots_link")" ] ||
        { echo "no Start-menu entry for the map pictures"; ok=1; }
    [ -f "$installed/zorvek-levelshots.exe" ] || ok=1
    "$wine_cmd" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvek' >"$scratch/uninstall.txt" 2>&1 || ok=1
    for value in "DisplayName    REG_SZ    Zorvek" "DisplayVersion    REG_SZ    1.1.9" "Publisher    REG_SZ    Halmund" \
        'DisplayIcon    REG_SZ    C:\Program Files\Zorvek\zorvek.exe'; do
        grep -qF "$value" "$scratch/uninstall.txt" || { echo "uninstall entry without $value"; ok=1; }
    done
    return $ok
}
levelshots_link="Obrázky map z nainstalovaných her.lnk"
check "the installer puts the program under Program Files with its Start-menu and uninstall entries" installed_as_documented
# A silent install shows no finish page: the installer's script says what it offers there.
finish_page_offers_the_map_pictures() {
    local script
    script="$(find "$build/package/_CPack_Packages" -name project.nsi | head -1)"
    grep -qxF "!define MUI_FINISHPAGE_RUN \"\$INSTDIR\\.\\zorvek-levelshots.exe\"" "$script" &&
        grep -qxF "!define MUI_FINISHPAGE_RUN_PARAMETERS '--window'" "$script" &&
        grep -qxF "!define MUI_FINISHPAGE_RUN_TEXT 'Obrázky map z nainstalovaných her'" "$script"
}
check "the installer's last page offers to make the map pictures" finish_page_offers_the_map_pictures
check "the installed zorvek.exe fills a row from a server's reply" \
    runs_against_the_sample_host "$installed/zorvek.exe" "$installed/share/zorvek/levelshots"

# The installed zorvek-levelshots.exe never writes the install folder's levelshots: it makes the
# user's own, which the installed browser then reads first.
user_levelshots="$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' | head -1)/Zorvek/levelshots"
rm -rf "$installed/share/zorvek/levelshots/codwaw/"*.jpg
check "the installed zorvek-levelshots.exe imports the installed CoD:WaW into the user's folder" \
    imports_the_installed_game "$installed/zorvek-levelshots.exe" "$user_levelshots"
check "the install folder's levelshots folder stays empty" \
    test -z "$(find "$installed/share/zorvek/levelshots/codwaw" -name '*.jpg')"
check "the installed zorvek.exe shows a picture that zorvek-levelshots.exe made" \
    shows_a_picture_of "$installed/zorvek.exe" "$user_levelshots"
# The user's pictures are the user's: an uninstaller leaves them; the check below looks for
# what the installer made.
rm -rf "$(dirname "$user_levelshots")"

# The uninstaller runs on as a copy of itself: waits (20 s at most) until it took the folder $1.
uninstall() {
    "$wine_cmd" "$1/Uninstall.exe" /S
    for _ in $(seq 1 100); do
        [ -e "$1" ] || return 0
        sleep 0.2
    done
}
uninstall "$installed"
uninstalled_without_a_trace() {
    local ok=0
    [ ! -e "$installed" ] || { echo "left: $(find "$installed")"; ok=1; }
    [ -z "$(find "$WINEPREFIX/drive_c" -path '*Start Menu*' -name "$levelshots_link")" ] ||
        { echo "left: the Start-menu entry for the map pictures"; ok=1; }
    [ -z "$(find "$WINEPREFIX/drive_c" -iname '*zorvek*' -not -path '*/portable*')" ] ||
        { echo "left: $(find "$WINEPREFIX/drive_c" -iname '*zorvek*' -not -path '*/portable*')"; ok=1; }
    for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zorvek' 'HKLM\Software\Zorvek' 'HKCU\Software\Zorvek'; do
        ! "$wine_cmd" reg query "$key" >/dev/null 2>&1 || { echo "left: $key"; ok=1; }
    done
    return $ok
}
check "the silent uninstall leaves no file, folder, shortcut or registry key of the program" uninstalled_without_a_trace

# /D= chooses the folder. (It is the rest of the command line, unquoted: wine quotes an
# argument with blanks, so the folder here has none.)
chosen="$WINEPREFIX/drive_c/Hry/Zorvek"
"$wine_cmd" "$setup" /S '/D=C:\Hry\Zorvek'
installed_where_chosen() { [ -f "$chosen/zorvek.exe" ] && [ -d "$chosen/share/zorvek/levelshots/cod4" ] && [ ! -e "$installed" ]; }
check "/D= installs into the folder it names" installed_where_chosen
uninstall "$chosen"
check "the silent uninstall removes that folder" test ! -e "$chosen"

echo "windows packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
