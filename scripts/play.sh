#!/usr/bin/env bash
# Starts the bundled server on the loopback address and opens the client against it.
# Usage: scripts/play.sh BUILD_DIR [client flags...]
set -euo pipefail
build_dir="$1"; shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
data_dir="${OKEY_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/okey-server}"
port="${OKEY_PORT:-2096}"
mkdir -p "$data_dir"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open.
Run the client headless instead, for example:
  $build_dir/app/okey --headless --screenshot shot.png --after 3
or start a virtual display first:  xvfb-run -s "-screen 0 1920x1080x24" ./dev play
MSG
  exit 1
fi

log="$data_dir/server.log"
"$build_dir/server/okey-server" --port "$port" --data-dir "$data_dir" >"$log" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

for _ in $(seq 1 100); do
  grep -q "listening on" "$log" 2>/dev/null && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "okey-server did not start; its log ($log):" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done

"$build_dir/app/okey" --host localhost --port "$port" --ca-file "$data_dir/ca.pem" "$@"
