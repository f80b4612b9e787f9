#!/usr/bin/env bash
# Puts the sources of the phone build's libraries in android/app/jni/deps/, from Debian 12's
# source packages (apt-get source, the versions the desktop build uses), and SDL's Java classes
# with them. Needs deb-src lines in the apt sources. Run once on the build machine; see
# docs/android.md. Never run on the machines this was written on.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$here/deps/.sources"
mkdir -p "$work"
cd "$work"

fetch() {  # fetch <source package> <version> <folder name in deps/>
  local package=$1 version=$2 name=$3
  if [ -d "$here/deps/$name" ]; then return; fi
  apt-get source --download-only "$package=$version"
  dpkg-source -x --no-check "${package}_${version}.dsc" "$name-tree"
  mv "$name-tree" "$here/deps/$name"
}

fetch libsdl2 2.26.5+dfsg-1 SDL2
fetch libsdl2-image 2.6.3+dfsg-1 SDL2_image
fetch libsdl2-ttf 2.20.1+dfsg-2 SDL2_ttf
fetch libsdl2-mixer 2.6.2+dfsg-2 SDL2_mixer
fetch freetype 2.12.1+dfsg-5+deb12u4 freetype
fetch curl 7.88.1-10+deb12u15 curl
fetch mbedtls 2.28.3-1 mbedtls
fetch libsodium 1.0.18-1+deb12u1 libsodium
fetch nlohmann-json3 3.11.2-2 nlohmann-json
fetch cli11 2.1.2+ds-1 CLI11
fetch sqlite3 3.40.1-2+deb12u2 sqlite-src

# SQLite's amalgamation is made from its source tree (needs tclsh: Debian's tcl package).
if [ ! -f "$here/deps/sqlite/sqlite3.c" ]; then
  mkdir -p "$here/deps/sqlite" "$work/sqlite-build"
  (cd "$work/sqlite-build" && "$here/deps/sqlite-src/configure" >/dev/null && make sqlite3.c >/dev/null)
  cp "$work/sqlite-build/sqlite3.c" "$work/sqlite-build/sqlite3.h" "$here/deps/sqlite/"
fi
echo "Sources are in $here/deps"
