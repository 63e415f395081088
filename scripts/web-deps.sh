#!/usr/bin/env bash
# scripts/web-deps.sh PREFIX: builds the libraries the player links, for the
# browser, from Debian's own source packages, and installs them in PREFIX.
#
# Each library is built once per source version: a stamp in PREFIX names the
# version it holds, and a copy of the installed files is kept in the cache
# folder ($VSK_WEB_CACHE, else ~/.cache/vsk_rt/web) so that a fresh clone
# finds them without building. The installed pkg-config, CMake and libtool
# files name the prefix they were installed in: the cached copy holds a mark
# in its place, which becomes this PREFIX when the copy is unpacked, so a
# clone in another folder gets paths of its own. Sources come from `apt-get source` only; a
# deb-src entry for the machine's release is added when there is none.
set -euo pipefail
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
work="$prefix/../src"
cache="${VSK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vsk_rt/web}/relocatable"
mkdir -p "$work" "$cache" "$prefix"
jobs="${VSK_JOBS:-$(nproc)}"
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The source package versions come from the package lists; a missing deb-src
# entry is added for the machine's own release and suites.
ensure_sources() {
  # (grep reads all of it: with -q the listing would die of a broken pipe.)
  if apt-cache showsrc zlib 2>/dev/null | grep '^Version:' >/dev/null; then return; fi
  . /etc/os-release
  local list=/etc/apt/sources.list.d/vsk-deb-src.sources
  echo "Adding the deb-src entry for $VERSION_CODENAME ($list)" >&2
  $SUDO tee "$list" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $VERSION_CODENAME-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
}

# The candidate version of a source package (the newest the lists offer).
src_version() {
  apt-cache showsrc "$1" | awk '/^Version:/ {print $2}' | sort -V | tail -1
}

# Unpacks source package $1 at version $2 into $work and prints its folder.
fetch() {
  local pkg=$1 ver=$2 dir="$work/$1-${2#*:}"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$work/dl-$pkg"
    mkdir -p "$work/dl-$pkg"
    (cd "$work/dl-$pkg" && apt-get source -qq --download-only "$pkg=$ver" >&2 &&
      dpkg-source --no-check -x ./*.dsc "$dir" >/dev/null)
    rm -rf "$work/dl-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

emcmake_build() {  # source folder, then CMake options
  local src=$1; shift
  rm -rf "$src/build-web"
  emcmake cmake -S "$src" -B "$src/build-web" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2" "$@" >/dev/null &&
  cmake --build "$src/build-web" -j"$jobs" >/dev/null &&
  cmake --install "$src/build-web" >/dev/null
}

build_zlib() {
  (cd "$1" && CFLAGS="-O2" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
}

build_libsdl2() {
  emcmake_build "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

build_freetype() {
  emcmake_build "$1" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_mpg123() {
  # Only the decoding library: no output modules, no network, no assembler.
  (cd "$1" && rm -rf build-web && mkdir build-web && cd build-web &&
    CFLAGS="-O2" emconfigure ../configure --host=i686-pc-linux-gnu --prefix="$prefix" \
      --disable-shared --enable-static --with-cpu=generic_fpu --enable-modules=no \
      --enable-network=no --with-audio=dummy --with-default-audio=dummy --disable-largefile >/dev/null &&
    emmake make -j"$jobs" src/libmpg123/libmpg123.la >/dev/null &&
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" &&
    cp src/libmpg123/.libs/libmpg123.a "$prefix/lib/" && cp libmpg123.pc "$prefix/lib/pkgconfig/" &&
    cp src/libmpg123/mpg123.h ../src/libmpg123/fmt123.h "$prefix/include/")
}

# A library's own configure script, for the browser, installing into PREFIX.
emconfigure_build() {  # source folder, then configure options
  local src=$1; shift
  (cd "$src" && rm -rf build-web && mkdir build-web && cd build-web &&
    CFLAGS="-O2" emconfigure ../configure --host=wasm32-unknown-linux-gnu --prefix="$prefix" \
      --disable-shared --enable-static "$@" >/dev/null &&
    emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)
}

build_libogg() {
  emconfigure_build "$1"
}

build_libvorbis() {
  OGG_CFLAGS="-I$prefix/include" OGG_LIBS="-L$prefix/lib -logg" emconfigure_build "$1" --disable-docs \
    --disable-examples --disable-oggtest
}

build_nlohmann-json3() {
  emcmake_build "$1" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

build_uchardet() {
  emcmake_build "$1" -DBUILD_BINARY=OFF -DBUILD_STATIC=ON
}

# Replaces text $2 by text $3 in every text file under folder $1.
replace_in_tree() {
  { grep -rlIZF -- "$2" "$1" || true; } | FROM="$2" TO="$3" xargs -0 -r perl -pi -e 's/\Q$ENV{FROM}\E/$ENV{TO}/g'
}
mark="@VSK_WEB_PREFIX@"

ensure_sources
for pkg in zlib libsdl2 freetype mpg123 libogg libvorbis uchardet nlohmann-json3; do
  ver="$(src_version "$pkg")"
  [ -n "$ver" ] || { echo "no Debian source package $pkg" >&2; exit 1; }
  stamp="$prefix/.built-$pkg"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$ver" ]; then continue; fi
  saved="$cache/$pkg-$ver.tar"
  if [ -f "$saved" ]; then
    echo "web: $pkg $ver from the cache" >&2
    staging="$(mktemp -d)"
    tar -xf "$saved" -C "$staging"
    replace_in_tree "$staging" "$mark" "$prefix"
    cp -a "$staging/." "$prefix/"
    rm -rf "$staging"
  else
    echo "web: building $pkg $ver from Debian's source" >&2
    dir="$(fetch "$pkg" "$ver")"
    before="$(mktemp)"
    (cd "$prefix" && find . -type f | sort) >"$before"
    if ! "build_$pkg" "$dir" >"$work/$pkg.log" 2>&1; then
      tail -40 "$work/$pkg.log" >&2
      echo "web: building $pkg failed (whole log: $work/$pkg.log)" >&2
      exit 1
    fi
    # Only the files this library installed go into its cached copy, with
    # the mark for the prefix.
    staging="$(mktemp -d)"
    (cd "$prefix" && find . -type f ! -name '.built-*' | sort | comm -13 "$before" - | tar -cf - -T -) |
      tar -xf - -C "$staging"
    replace_in_tree "$staging" "$prefix" "$mark"
    tar -cf "$saved.part" -C "$staging" .
    mv "$saved.part" "$saved"
    rm -rf "$before" "$staging"
  fi
  echo "$ver" >"$stamp"
done
