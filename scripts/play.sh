#!/usr/bin/env bash
# Starts the bundled server on the loopback address and opens the client against it.
# Usage: scripts/play.sh BUILD_DIR [--cluster] [client flags...]
#
# With --cluster the server is a cluster of two nodes behind HAProxy, with Redis and PostgreSQL
# (scripts/cluster.sh, its state in the server's data folder under cluster/), and the client
# plays against HAProxy's address.
#
# Both login buttons work on a fresh machine: the first play makes a random social token (and
# the picture service's token) in the server's settings, and every play hands them to the client
# through its environment, from where the client moves them into its credential store. No token
# is part of the sources, and none appears on a command line.
#
# OKEY_STAFF=1 makes the local social account staff for this play (the server's --staff-social);
# without it that account is an ordinary player.
set -euo pipefail
build_dir="$1"; shift
cluster=0
if [[ "${1:-}" == "--cluster" ]]; then
  cluster=1
  shift
fi
data_dir="${OKEY_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/okey-server}"
port="${OKEY_PORT:-2096}"
social_app_id="okey-local"

headless=0
for arg in "$@"; do [[ "$arg" == "--headless" ]] && headless=1; done
if [[ $headless == 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
There is no display here (neither DISPLAY nor WAYLAND_DISPLAY is set), so no window can open.
Run the client headless instead, for example:
  ./dev play --headless --screenshot shot.png --after 5
or start a virtual display first:  xvfb-run -s "-screen 0 1920x1080x24" ./dev play
MSG
  exit 1
fi

mkdir -p "$data_dir"
chmod 700 "$data_dir"

# Prints the social token and the picture token, making what is missing. A social token the
# owner listed already is used as it is.
tokens="$(python3 - "$data_dir/settings.json" "${USER:-oyuncu}" <<'PY'
import json, os, secrets, sys
path, name = sys.argv[1], sys.argv[2]
settings = {}
if os.path.exists(path):
    with open(path, encoding="utf-8") as f:
        settings = json.load(f)
changed = False
if not settings.get("picture_token"):
    settings["picture_token"] = secrets.token_hex(24)
    changed = True
social = settings.setdefault("social_tokens", {})
if not social:
    social[secrets.token_hex(24)] = {"id": 3000000 + secrets.randbelow(900000) + 1, "name": name}
    changed = True
if changed:
    os.umask(0o077)
    with open(path + ".new", "w", encoding="utf-8") as f:
        json.dump(settings, f, ensure_ascii=False)
        f.write("\n")
    os.replace(path + ".new", path)
token = next(iter(social))
print(token)
print(settings["picture_token"])
print(social[token]["id"])
PY
)"
social_token="$(sed -n 1p <<<"$tokens")"
picture_token="$(sed -n 2p <<<"$tokens")"
social_id="$(sed -n 3p <<<"$tokens")"

server_flags=()
if [[ "${OKEY_STAFF:-0}" == 1 ]]; then
  server_flags+=(--staff-social "$social_id")
fi

if [[ $cluster == 1 ]]; then
  # Every node reads the tokens from the same settings, so either node lets the client in.
  cluster_dir="$data_dir/cluster"
  log="$data_dir/cluster.log"
  bash "$(dirname "${BASH_SOURCE[0]}")/cluster.sh" "$build_dir" "$cluster_dir" -- \
    --settings "$data_dir/settings.json" "${server_flags[@]}" >"$log" 2>&1 &
  server_pid=$!
  ready_line="cluster listening on"
else
  log="$data_dir/server.log"
  "$build_dir/server/okey-server" --port "$port" --data-dir "$data_dir" "${server_flags[@]}" >"$log" 2>&1 &
  server_pid=$!
  ready_line="listening on"
fi
trap 'kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true' EXIT

# A cluster's first start makes its database and certificates: up to a few minutes.
for _ in $(seq 1 3000); do
  grep -q "^$ready_line" "$log" 2>/dev/null && break
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "the server did not start; its log ($log):" >&2
    cat "$log" >&2
    exit 1
  fi
  sleep 0.1
done
grep -q "^$ready_line" "$log" || { echo "the server did not start in time; see $log" >&2; exit 1; }

host=localhost
ca_file="$data_dir/ca.pem"
if [[ $cluster == 1 ]]; then
  # "cluster listening on wss://127.0.0.1:PORT ca FILE": HAProxy's address and the nodes' CA.
  front="$(grep -m 1 "^$ready_line" "$log")"
  address="$(sed 's/.*wss:\/\/\([^ ]*\) ca .*/\1/' <<<"$front")"
  host="${address%:*}"
  port="${address##*:}"
  ca_file="${front##* ca }"
else
  # The port the server reports, which also answers OKEY_PORT=0 (any free port).
  port="$(grep -o 'listening on wss://[^ ]*' "$log" | head -n 1 | sed 's/.*://')"
fi

OKEY_SOCIAL_APP_ID="$social_app_id" OKEY_SOCIAL_TOKEN="$social_token" \
  OKEY_GRAPH_TOKEN="$picture_token" \
  "$build_dir/app/okey" --host "$host" --port "$port" --ca-file "$ca_file" "$@"
