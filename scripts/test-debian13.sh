#!/usr/bin/env bash
# Builds and tests Zorvek on Debian 13 "trixie" (Qt 6.8, GCC 14) in a root of its own: made
# with debootstrap from the archive that the machine's own apt sources name, into a cache
# folder outside the checkout (${XDG_CACHE_HOME:-~/.cache}/zorvek/debian13-<key>), and reused
# while the list of packages it is made with stays the same. Inside it, with the checkout
# mounted, the README's native test step runs unchanged (scripts/test-native.sh: the project's
# own install step, the build, every native test and the package test), which makes the .deb
# for Debian 13. Then that .deb and the one made on Debian 12 (scripts/package.sh --demo)
# are each installed into a copy of the root with apt and started there against the sample
# host, and the Debian 12 one also into a copy of a Debian 12 root (made the same way, with
# no more than the Qt libraries and a font).
# The first run installs the packages into the root with apt (the project's install step).
#
# Usage: scripts/test-debian13.sh     (as root: debootstrap, chroot and mounts need it)
# BUILD_DEBIAN13: the build folder inside the checkout (default build-debian13); BUILD: the
# Debian 12 build whose package is installed too (default build).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
source scripts/packages.sh
source scripts/apt-sources.sh
scripts/ensure-packages.sh debootstrap "${PACKAGE_PACKAGES[@]}" "${BUILD_PACKAGES[@]}"
started=$SECONDS
log() { printf '== %s (%ds)\n' "$*" "$((SECONDS - started))" >&2; }
[ "$(id -u)" -eq 0 ] || { echo "test-debian13: needs root (debootstrap, chroot)" >&2; exit 2; }

archive="$(machine_archive)"
[ -n "$archive" ] || { echo "test-debian13: no archive in the machine's apt sources" >&2; exit 1; }
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zorvek"
build="${BUILD_DEBIAN13:-build-debian13}"

# A bare root of a release (debootstrap, minbase) in $cache/NAME-KEY, made once and kept while
# its key (the release and the packages it is made for) stays the same; any other root of that
# name goes. The function's further arguments run inside the new root (in_root, below) before
# it counts as complete. Prints its path.
make_root() {
    local name="$1" release="$2" key root
    local -n for_packages="$3"
    shift 3
    key="$(printf '%s\n' "$release" "${for_packages[@]}" | sort | sha256sum | cut -c1-12)"
    root="$cache/$name-$key"
    if [ ! -f "$root/.zorvek-root-complete" ]; then
        log "making a $release root in $root from $archive"
        rm -rf "$cache/$name"-*
        mkdir -p "$root"
        debootstrap --variant=minbase "$release" "$root" "$archive" >"$cache/$name-debootstrap.log" 2>&1 ||
            { tail -30 "$cache/$name-debootstrap.log" >&2; exit 1; }
        [ $# -eq 0 ] || in_root "$root" "$@" >"$cache/$name-packages.log" 2>&1 ||
            { tail -30 "$cache/$name-packages.log" >&2; exit 1; }
        touch "$root/.zorvek-root-complete"
    fi
    echo "$root"
}

# Runs a command in the root, in mount and PID namespaces of its own: the root is bound onto
# itself (so that / is a mount point there, which the tests' private namespaces need to make
# their mounts private), /proc, /dev and the checkout (at the same path) are mounted there,
# and all of it goes with the namespace.
in_root() {
    local target="$1"
    shift
    unshare --mount --pid --fork --propagation private bash -c '
        set -e
        root=$1 repo=$2
        shift 2
        mount --bind "$root" "$root"
        mount -t proc proc "$root/proc"
        mount --rbind /dev "$root/dev"
        mkdir -p "$root$repo"
        mount --bind "$repo" "$root$repo"
        cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
        exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"
    ' bash "$target" "$repo" "$@"
}

# The Debian 13 root is made bare; the project's own install step (scripts/ensure-packages.sh,
# which scripts/test-native.sh runs first) installs the packages with apt inside it, and they
# stay there. debootstrap's own resolver can't install them: it knows no virtual packages.
packages=("${BUILD_PACKAGES[@]}" "${NATIVE_TEST_PACKAGES[@]}")
root="$(make_root debian13 trixie packages)"

log "the native suite and the package test on Debian 13 ($build)"
in_root "$root" bash -c "cd '$repo' && BUILD='$build' scripts/test-native.sh"
deb13=("$repo/$build"/package/zorvek_*~deb13*.deb)
[ -f "${deb13[0]}" ] || { echo "test-debian13: no .deb for Debian 13 in $build/package" >&2; exit 1; }
log "made ${deb13[0]}"

# A package installed with apt into a copy of a root (thrown away afterwards) and started
# there against the sample host of a build of that release: the program showed the info
# window and, for the server it selected, the map picture of the reply that filled its row;
# then its zorvek-levelshots imported a game and the program showed that picture.
install_and_start() {
    local deb="$1" release_root="$2" release_build="$3" scratch
    log "installing $deb into $release_root"
    scratch="$(mktemp -d "$cache/install.XXXXXX")"
    cp -a "$release_root" "$scratch/root"
    in_root "$scratch/root" bash -c "cd '$repo' && apt-get install -y --no-install-recommends '$deb' >/dev/null &&
        BUILD='$release_build' scripts/test-package.sh --run-program / /tmp '' --own-mounts" | tee "$scratch/probe.log" || true
    local shown=0
    grep -qxF "probe: dialog: Zorvek - info" "$scratch/probe.log" &&
        grep -q "^probe: levelshot: .*/codwaw/[^/]*\.jpg$" "$scratch/probe.log" && shown=1
    # Its zorvek-levelshots, with the libzip of that release, imported a game of the home's
    # Wine prefix, and the program showed the picture.
    grep -qxF "probe: zorvek-levelshots: 13 pictures" "$scratch/probe.log" &&
        grep -q "^probe: imported levelshot: /tmp/home/\.local/share/zorvek/levelshots/codwaw/[^/]*\.jpg$" \
            "$scratch/probe.log" || shown=0
    rm -rf "$scratch"
    [ "$shown" = 1 ] || {
        echo "test-debian13: $deb showed no info window, no row filled from a reply or no imported map picture" >&2
        exit 1
    }
}

# The package made here for Debian 13, and the one made on Debian 12 (the t64 libraries
# provide the old names); the Debian 12 one also into a Debian 12 root that holds no more
# than the libraries it needs, as a user's system might.
install_and_start "${deb13[0]}" "$root" "$build"
deb12=("$repo/${BUILD:-build}"/package/zorvek_*~deb12*.deb)
[ -f "${deb12[0]}" ] || {
    echo "test-debian13: no Debian 12 package in ${BUILD:-build}/package (scripts/test.sh makes it): its install is not tried" >&2
    exit 1
}
install_and_start "${deb12[0]}" "$root" "$build"
runtime=(libqt6widgets6 libqt6network6 fonts-dejavu-core)
bookworm="$(make_root debian12 bookworm runtime \
    bash -c "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${runtime[*]}")"
install_and_start "${deb12[0]}" "$bookworm" "${BUILD:-build}"
log "Debian 13 passed"
