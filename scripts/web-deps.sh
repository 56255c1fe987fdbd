#!/usr/bin/env bash
# Builds the libraries the browser client links (SDL2 and its companions, FreeType, libpng,
# zlib, libjpeg, yaml-cpp) with emcc from Debian's source packages, once, into a cache outside
# the clone, and prints the folder they were installed into. The folder's name is a digest of
# the package versions, the emcc version and this script, so a new version of any of them builds
# a new folder and an unchanged one is reused by every clone, CI run and later session.
#
# The machine's own apt sources stay as they are: the deb-src entries are made from them in a
# folder of the cache, with lists of their own.
#
# Environment: OKEY_WEB_CACHE (the cache; default ${XDG_CACHE_HOME:-$HOME/.cache}/okey-web),
# OKEY_JOBS (parallel compile jobs).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${OKEY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/okey-web}"
jobs="${OKEY_JOBS:-$(nproc)}"
# Debian's emscripten finds its JavaScript tools (acorn) only there.
export NODE_PATH=/usr/share/nodejs

# In build order: a library comes after what it links.
packages=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 libsdl2-ttf libsdl2-image libsdl2-mixer
          yaml-cpp)

log() { echo "web-deps: $*" >&2; }

apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::sourcelist=/dev/null" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o "APT::Sandbox::User=$(id -un)")

# deb-src twins of the machine's deb entries (deb822 and one-line forms), same registry.
make_source_lists() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local f out
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    out="$apt_dir/sources.list.d/$(basename "$f")"
    sed -E 's/^Types:[[:space:]]*deb$/Types: deb-src/' "$f" >"$out"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    out="$apt_dir/sources.list.d/$(basename "$f" .list)-src.list"
    sed -nE 's/^deb([[:space:]])/deb-src\1/p' "$f" >"$out"
  done
}

# The source lists are refreshed at most once a day.
update_lists() {
  local stamp="$apt_dir/lists/.updated"
  if [[ -f "$stamp" && -n "$(find "$stamp" -mmin -1440)" ]]; then return 0; fi
  log "reading the source package lists"
  apt-get "${apt_opts[@]}" update -qq >&2
  touch "$stamp"
}

# The version `apt-get source` would fetch, from the name of its .dsc file.
source_version() { # package
  apt-get "${apt_opts[@]}" source --print-uris -qq "$1" |
    sed -nE "s/^'[^']*' ${1//./\\.}_([^ ]+)\.dsc .*/\1/p" | head -n1
}

make_source_lists
update_lists

declare -A version
key_text="$(emcc --version | head -n1)"$'\n'"$(sha256sum "${BASH_SOURCE[0]}" | cut -c1-64)"
for p in "${packages[@]}"; do
  version[$p]="$(source_version "$p")"
  [[ -n "${version[$p]}" ]] || { log "no source package $p in the registry"; exit 1; }
  key_text+=$'\n'"$p ${version[$p]}"
done
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache/sysroot-$key"
if [[ -f "$prefix/.complete" ]]; then
  echo "$prefix"
  exit 0
fi

# Debian's own patches applied: the tree dpkg-source extracts.
fetch_source() { # package -> prints the extracted folder
  local p="$1" v="${version[$1]}" dir="$cache/sources/$1_${version[$1]}"
  if [[ ! -f "$dir/.extracted" ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    # The version named above (the same candidate; the lists do not change in between).
    (cd "$dir" && apt-get "${apt_opts[@]}" source -qq "$p" >/dev/null 2>"$dir/source.log") ||
      { cat "$dir/source.log" >&2; return 1; }
    [[ -f "$dir/${p}_$v.dsc" ]] || { log "$p: expected version $v, got another"; return 1; }
    touch "$dir/.extracted"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

started=$SECONDS
# Installed in place (CMake's package files name their folder); .complete marks it whole, and
# a run cut short goes on after the last package it finished.
stage="$prefix"
work="$cache/work-$key"
mkdir -p "$stage" "$work"

# Plain C and C++ at -O2; C++ with exceptions, which the client catches.
export CFLAGS="-O2"
export CXXFLAGS="-O2 -fexceptions"
export LDFLAGS="-fexceptions"

cmake_build() { # package, cmake settings...
  local p="$1"; shift
  [[ -f "$stage/.built-$p" ]] && return 0
  local src; src="$(fetch_source "$p")"
  log "building $p ${version[$p]}"
  local b="$work/$p"
  rm -rf "$b" && mkdir -p "$b"
  if ! { emcmake cmake -S "$src" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" \
         -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >"$b.log" 2>&1; then
    tail -n 60 "$b.log" >&2
    log "$p failed; the whole log is $b.log"
    exit 1
  fi
  touch "$stage/.built-$p"
}

# zlib's own configure (Debian's tree lacks files its CMake build lists), in a copy of the tree.
zlib_build() {
  [[ -f "$stage/.built-zlib" ]] && return 0
  local src; src="$(fetch_source zlib)"
  log "building zlib ${version[zlib]}"
  local b="$work/zlib"
  rm -rf "$b"
  cp -a "$src" "$b"
  if ! (cd "$b" && emconfigure ./configure --static --prefix="$stage" &&
        emmake make -j "$jobs" libz.a && emmake make install) >"$b.log" 2>&1; then
    tail -n 60 "$b.log" >&2
    log "zlib failed; the whole log is $b.log"
    exit 1
  fi
  touch "$stage/.built-zlib"
}
zlib_build
cmake_build libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF \
  -DZLIB_ROOT="$stage" -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include"
# CMake reads wasm32's type sizes wrongly from emcc's output: they are given.
cmake_build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$stage/lib" -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE \
  -DUNSIGNED_LONG=4
# With zlib of its own FreeType would carry a second copy of zlib's symbols: it takes ours.
cmake_build freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$stage/lib/libz.a" \
  -DZLIB_INCLUDE_DIR="$stage/include"
cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
  -DSDL_PTHREADS=OFF
cmake_build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
# PNG through libpng and JPEG through libjpeg, as Debian's own build reads them; SVG through
# the nanosvg it carries. No other format: the pictures come from the network.
cmake_build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_SVG=ON \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF
# The clips are made as WAV in memory: no decoder of any music format.
cmake_build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
cmake_build yaml-cpp -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF -DYAML_CPP_BUILD_CONTRIB=OFF \
  -DYAML_BUILD_SHARED_LIBS=OFF

printf '%s\n' "$key_text" >"$stage/versions.txt"
touch "$stage/.complete"
rm -rf "$work"
log "built in $((SECONDS - started)) s: $prefix"
echo "$prefix"
