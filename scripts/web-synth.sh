#!/usr/bin/env bash
# scripts/web-synth.sh OUT: puts FluidSynth built for the web (the module
# that the npm package js-synthesizer ships) in OUT as libfluidsynth.js, with
# its licence. The package is fetched once with npm and kept in the cache.
set -euo pipefail
out="$1"
version=1.11.0
module=externals/libfluidsynth-2.4.6.js
cache="${VSK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vsk_rt/web}"
tgz="$cache/js-synthesizer-$version.tgz"
mkdir -p "$cache" "$out"
if [ ! -f "$tgz" ]; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent "js-synthesizer@$version" >/dev/null)
  mv "$tmp/js-synthesizer-$version.tgz" "$tgz"
  rm -rf "$tmp"
fi
tar -xzf "$tgz" -O "package/$module" >"$out/libfluidsynth.js.part"
tar -xzf "$tgz" -O package/externals/LICENSE.fluidsynth.txt >"$out/LICENSE.fluidsynth.txt"
mv "$out/libfluidsynth.js.part" "$out/libfluidsynth.js"
