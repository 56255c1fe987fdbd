#!/usr/bin/env bash
# The browser client's tests: headless Chromium on a phone's viewport against the real server,
# and the page's wire against the desktop program's. Needs build/web (scripts/web-build.sh) and
# the Release build's okey and okey-server. Prints the page's figures (size, start-up, idle CPU).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tests="$root/tests/web"
# The test's own npm packages, exactly as the lock file has them; no browser is downloaded
# (puppeteer-core drives Debian's chromium).
if [[ ! -d "$tests/node_modules/puppeteer-core" ||
      "$tests/package-lock.json" -nt "$tests/node_modules/.package-lock.json" ]]; then
  (cd "$tests" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
node "$root/build/web-build/okey_web_toolchain_test.js"
cd "$tests"
exec node --test --test-concurrency=1 phone_test.mjs
