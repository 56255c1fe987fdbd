#!/usr/bin/env bash
# Builds the browser client into build/web: the page, its script, the WebAssembly and the packed
# assets. The libraries come from the cache scripts/web-deps.sh keeps (built there on first use).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${OKEY_JOBS:-$(nproc)}"
export NODE_PATH=/usr/share/nodejs
deps="$("$root/scripts/web-deps.sh")"
mkdir -p "$root/build"
ln -sfn "$deps" "$root/build/web-deps"
build_dir="$root/build/web-build"
if [[ ! -f "$build_dir/build.ninja" ]] ||
   ! grep -qx "OKEY_WEB_DEPS:PATH=$deps" "$build_dir/CMakeCache.txt"; then
  emcmake cmake --fresh -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOKEY_WERROR=ON -DOKEY_WEB_DEPS="$deps" >/dev/null
fi
cmake --build "$build_dir" -j "$jobs" --target okey okey_web_toolchain_test
out="$root/build/web"
rm -rf "$out.new" && mkdir -p "$out.new"
cp "$build_dir"/app/okey.js "$build_dir"/app/okey.wasm "$build_dir"/app/okey.data "$out.new/" 2>/dev/null ||
  cp "$build_dir"/okey.js "$build_dir"/okey.wasm "$build_dir"/okey.data "$out.new/"
cp "$root"/app/web/page/* "$out.new/"
# Compressed twins, which the server sends to browsers that take gzip.
for f in "$out.new"/*; do gzip -9 -k -n "$f"; done
rm -rf "$out" && mv "$out.new" "$out"
echo "web: the page is in ${out#"$root"/}/ (okey-server --web ${out#"$root"/})"
