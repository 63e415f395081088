#!/usr/bin/env bash
# Installs the Debian packages the player needs to build, run and test.
# Does nothing when everything is already there; runs apt-get update once
# before the first install (a fresh machine's package lists are empty).
set -euo pipefail

BUILD_PKGS=(cmake g++ pkg-config zlib1g-dev nlohmann-json3-dev libsdl2-dev
  libfluidsynth-dev timgm6mb-soundfont libmpg123-dev libfreetype-dev
  xfonts-efont-unicode fonts-vlgothic libavformat-dev libavcodec-dev libavutil-dev
  libswscale-dev libswresample-dev)
BUILD_PKGS+=(libuchardet-dev)
# Ogg Vorbis music and sounds (libvorbisfile).
BUILD_PKGS+=(libvorbis-dev)
# A compiler cache: rebuilds, and CI's fresh clones, reuse what was compiled.
BUILD_PKGS+=(ccache)
# Fallback faces for the Chinese characters and Korean syllables the two
# default fonts lack.
BUILD_PKGS+=(xfonts-wqy fonts-unfonts-core)
# msgfmt writes the player's message catalogues.
BUILD_PKGS+=(gettext)
TEST_PKGS=(googletest libgtest-dev libgmock-dev libbenchmark-dev clang
  libclang-rt-14-dev xvfb xauth libsndfile1-dev libspng-dev)
# appstreamcli validates the installed metainfo file.
TEST_PKGS+=(appstream)

# The web build: the compiler, the tools that build the libraries from
# Debian's sources, and the browser its tests play the page in.
WEB_PKGS=(emscripten dpkg-dev make xz-utils
  chromium chromium-driver nodejs)
# npm fetches the synthesiser's web build; a Node.js from elsewhere brings
# its own npm, which Debian's would conflict with.
if ! command -v npm >/dev/null; then WEB_PKGS+=(npm); fi

want=("${BUILD_PKGS[@]}")
if [ "${1:-}" = "--test" ]; then want+=("${TEST_PKGS[@]}"); fi
if [ "${1:-}" = "--web" ]; then want+=("${WEB_PKGS[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
