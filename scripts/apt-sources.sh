#!/usr/bin/env bash
# Sourced by the scripts that fetch from Debian's archive (Qt's source for the Windows build,
# the Debian 13 root): the archive's address and suites as the machine's own apt sources name
# them, so that the scripts work with whatever archive or mirror the machine uses and name none.

codename="${codename:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}"

# Prints "URI SUITE COMPONENTS... | KEYRING" for every binary entry of the machine's own apt
# sources (one-line and deb822 files) whose suite belongs to this release ($codename).
machine_sources() {
    local files=()
    [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
    for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && files+=("$f")
    done
    for f in "${files[@]}"; do
        case "$f" in
        *.sources)
            awk -v rel="$codename" '
                function flush() {
                    if (types ~ /(^| )deb( |$)/ && enabled != "no")
                        for (i = 1; i <= ns; i++)
                            if (s[i] == rel || index(s[i], rel "-") == 1 || index(s[i], rel "/") == 1)
                                for (j = 1; j <= nu; j++) print u[j], s[i], comps, "|", key
                    types = ""; comps = ""; key = ""; enabled = ""; nu = 0; ns = 0
                }
                /^[ \t]*#/ { next }
                /^[ \t]*$/ { flush(); next }
                {
                    field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "")
                    if (field == "types") types = $0
                    else if (field == "uris") nu = split($0, u, " ")
                    else if (field == "suites") ns = split($0, s, " ")
                    else if (field == "components") comps = $0
                    else if (field == "signed-by") key = $0
                    else if (field == "enabled") enabled = tolower($0)
                }
                END { flush() }' "$f"
            ;;
        *)
            awk -v rel="$codename" '
                $1 == "deb" {
                    key = ""; i = 2
                    if ($2 ~ /^\[/) {
                        for (; i <= NF; i++) {
                            if ($i ~ /^\[?signed-by=/) { key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key) }
                            if ($i ~ /\]$/) { i++; break }
                        }
                    }
                    uri = $i; suite = $(i + 1); comps = ""
                    for (j = i + 2; j <= NF; j++) comps = comps (comps == "" ? "" : " ") $j
                    if (suite == rel || index(suite, rel "-") == 1 || index(suite, rel "/") == 1)
                        print uri, suite, comps, "|", key
                }' "$f"
            ;;
        esac
    done
}


# The address of the archive of the release itself (the entry whose suite is the release's
# code name, not its -updates or -security).
machine_archive() {
    machine_sources | awk -v rel="$codename" '$2 == rel { print $1; exit }'
}

# An apt configuration of the script's own in the folder $1, for fetching source packages: a
# deb-src entry for each of the machine's sources of this release, its own lists and cache.
# Sets apt_options (apt-get's options for it) and brings its lists up to date, the output into
# the file $2. The machine's apt configuration is left as it is.
source_apt_config() {
    local apt_dir="$1" log="$2" line entry key
    [ -n "$codename" ] || { echo "cannot tell the release's code name from /etc/os-release" >&2; return 1; }
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
    while read -r line; do
        entry="${line%%|*}"
        key="$(echo "${line#*|}" | xargs)"
        echo "deb-src ${key:+[signed-by=$key] }$entry"
    done < <(machine_sources | sort -u) >"$apt_dir/sources.list"
    [ -s "$apt_dir/sources.list" ] ||
        { echo "no apt source of the release '$codename' in the machine's apt sources" >&2; return 1; }
    apt_options=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
        -o "Dir::State::lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/var/lib/dpkg/status"
        -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    printf '== source lists of the machine'"'"'s archive (%d entries)\n' "$(wc -l <"$apt_dir/sources.list")" >&2
    apt-get "${apt_options[@]}" update >"$log" 2>&1 || { cat "$log" >&2; echo "apt-get update failed" >&2; return 1; }
}
