#!/usr/bin/env bash
# Builds the libraries of the map pictures, libzip and libsquish, for 64-bit Windows with
# MinGW-w64 from Debian's own source packages of the host's versions (those of libzip-dev and
# libsquish-dev), as static Release libraries, and installs both into one cache folder outside
# the checkout:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/zorvek/pictures-libs-<libzip version>-<libsquish version>-mingw64
# with lib/libzip.a, lib/libsquish.a, their headers in include/, and the licences of libzip,
# libsquish and zlib in share/licenses/<name>/ for the Windows packages' third-party notes.
# libzip reads and writes deflate only: its zlib is Debian's libz-mingw-w64-dev (static
# /usr/x86_64-w64-mingw32/lib/libz.a, which a program links after libzip); no bzip2, xz, zstd
# or encryption, no tools. libsquish without OpenMP. The static libzip's zipconf.h defines
# ZIP_STATIC itself: a program adds no -DZIP_STATIC (GCC would warn of it as redefined).
#
# A stamp in the install folder records the versions, the compiler and the options; with the
# stamp in place the script does nothing. Otherwise it builds anew. Prints the install folder
# last.
#
# The source packages come through apt with a configuration of its own in a scratch folder,
# as scripts/build-qt-windows.sh fetches Qt's: a deb-src entry with the address and suites of
# the machine's own apt sources, its own lists and cache.
#
# Needs (Debian): libzip-dev libsquish-dev g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
# cmake ninja-build dpkg-dev (installed when missing)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

jobs="${ZORVEK_JOBS:-$(nproc)}"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/zorvek"
started=$SECONDS
log() { printf '== %s (%ds)\n' "$*" "$((SECONDS - started))" >&2; }
die() { echo "build-windows-libs: $*" >&2; exit 1; }

source "$repo/scripts/packages.sh"
"$repo/scripts/ensure-packages.sh" "${BUILD_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" >&2

# The source package and the Debian version of each library, e.g. libzip 1.7.3-1 (the source's
# version: a binary rebuild's +b1 is not in the archive's sources), and the upstream version.
libraries=(libzip libsquish)
declare -A dev_package=([libzip]=libzip-dev [libsquish]=libsquish-dev)
declare -A version upstream
for lib in "${libraries[@]}"; do
    version[$lib]="$(dpkg-query -W -f='${source:Version}' "${dev_package[$lib]}" 2>/dev/null)" ||
        die "${dev_package[$lib]} is not installed: the Windows build takes the host's version"
    v="${version[$lib]#*:}"
    upstream[$lib]="${v%%[+~-]*}"
done
zlib_version="$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
# Debian's MinGW GCC names itself "12-posix" only: its packages' versions tell the rest.
compiler="$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null)" ||
    die "the MinGW-w64 compiler (g++-mingw-w64-x86-64-posix) is not installed"
for package in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev; do
    compiler+=", $package $(dpkg-query -W -f='${Version}' "$package")"
done
mingw_root=/usr/x86_64-w64-mingw32
zlib_library="$mingw_root/lib/libz.a"
if [ ! -f "$zlib_library" ] || [ ! -f "$mingw_root/include/zlib.h" ]; then
    die "MinGW's zlib (libz-mingw-w64-dev) is missing"
fi

common_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF)
# zlib by its static archive: find_package(ZLIB) alone would take the DLL's import library,
# libz.dll.a, which sorts first under MinGW. (ENABLE_ZSTD came with libzip 1.8, where 1.7 warns
# of it as unused; the Windows crypto would make AES through bcrypt.)
libzip_options=(-DZLIB_INCLUDE_DIR="$mingw_root/include" -DZLIB_LIBRARY="$zlib_library"
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF
    -DENABLE_WINDOWS_CRYPTO=OFF
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)
# libsquish's plain float code, as Debian builds it: no SSE2 (its CMake file never takes it on
# Windows anyway).
libsquish_options=(-DBUILD_SQUISH_WITH_OPENMP=OFF -DBUILD_SQUISH_WITH_SSE2=OFF -DBUILD_SQUISH_EXTRA=OFF)

prefix="$cache_root/pictures-libs-${upstream[libzip]}-${upstream[libsquish]}-mingw64"
stamp="$prefix/zorvek-pictures-libs.stamp"
stamp_text="$(
    printf 'libzip %s\nlibsquish %s\nzlib libz-mingw-w64-dev %s\n' "${version[libzip]}" "${version[libsquish]}" "$zlib_version"
    printf 'compiler x86_64-w64-mingw32-g++-posix %s\n' "$compiler"
    printf 'options %s\n' "${common_options[*]}"
    printf 'libzip options %s\n' "${libzip_options[*]}"
    printf 'libsquish options %s\n' "${libsquish_options[*]}"
)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
    echo "$prefix"
    exit 0
fi

work="$prefix-build"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"

# --- An apt configuration of our own with deb-src entries for the machine's archive ------------
source "$repo/scripts/apt-sources.sh"
source_apt_config "$work/apt" "$work/apt-update.log" || die "no source lists of the machine's archive"

mkdir -p "$work/src"
for lib in "${libraries[@]}"; do
    log "source of $lib ${version[$lib]}"
    (cd "$work/src" && apt-get "${apt_options[@]}" source "$lib=${version[$lib]}" >"$work/source-$lib.log" 2>&1) || {
        tail -5 "$work/source-$lib.log" >&2
        die "the archive has no source $lib of version ${version[$lib]} (the host's)"
    }
done
source_dir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-*" | head -1; }

# Configures the source of $1 for the prefix with the further options.
configure() {
    local lib="$1" src
    shift
    src="$(source_dir "$lib")"
    [ -f "$src/CMakeLists.txt" ] || die "no $lib source tree in $work/src"
    log "configuring $lib ${version[$lib]} for Windows"
    cmake -S "$src" -B "$work/$lib" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${common_options[@]}" "$@" >"$work/$lib-configure.log" 2>&1 || {
        tail -30 "$work/$lib-configure.log" >&2
        die "$lib's configure failed (log: $work/$lib-configure.log)"
    }
}

# Builds the configured $1 and installs it into the prefix.
build() {
    local lib="$1"
    log "building $lib (${jobs} jobs)"
    cmake --build "$work/$lib" --parallel "$jobs" >"$work/$lib-build.log" 2>&1 || {
        tail -30 "$work/$lib-build.log" >&2
        die "$lib's build failed (log: $work/$lib-build.log)"
    }
    cmake --install "$work/$lib" >"$work/$lib-install.log" 2>&1 || {
        tail -30 "$work/$lib-install.log" >&2
        die "$lib's install failed (log: $work/$lib-install.log)"
    }
}
configure libzip "${libzip_options[@]}"
# Whatever a libzip version calls its options: deflate alone, no encryption library.
if grep -En '^#define HAVE_(CRYPTO|COMMONCRYPTO|GNUTLS|OPENSSL|MBEDTLS|WINDOWS_CRYPTO|LIBBZ2|LIBLZMA|LIBZSTD)\b' \
    "$work/libzip/config.h" >&2; then
    die "libzip's configure took up a library beyond zlib (see above)"
fi
build libzip
configure libsquish "${libsquish_options[@]}"
build libsquish

# The licences for the Windows packages' notes: each library's own and Debian's copyright file
# of its source, and zlib's from the MinGW package.
licenses="$prefix/share/licenses"
mkdir -p "$licenses/libzip" "$licenses/libsquish" "$licenses/zlib"
cp "$(source_dir libzip)/LICENSE" "$licenses/libzip/LICENSE"
cp "$(source_dir libzip)/debian/copyright" "$licenses/libzip/copyright"
cp "$(source_dir libsquish)/LICENSE.txt" "$licenses/libsquish/LICENSE.txt"
cp "$(source_dir libsquish)/debian/copyright" "$licenses/libsquish/copyright"
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$licenses/zlib/copyright"

rm -rf "$work"
echo "$stamp_text" >"$stamp"
log "libzip ${upstream[libzip]} and libsquish ${upstream[libsquish]} for Windows installed"
echo "$prefix"
