#!/usr/bin/env bash
# Starts the bundled server with the browser client's page and prints the address to open.
# Usage: scripts/web-play.sh BUILD_DIR WEB_DIR [--listen]
#
# Without --listen the server answers on the loopback address only (https://localhost:PORT/).
# With --listen it answers on every address of this machine, so a phone on the same network can
# open the page; the server's own CA then issues a certificate that also names this machine's
# addresses, and the phone must trust that CA (ca.pem in the data folder; see the README).
set -euo pipefail
build_dir="$1" web_dir="$2"; shift 2
listen=0
for arg in "$@"; do
  case "$arg" in
    --listen) listen=1 ;;
    *) echo "web-play: unknown flag $arg (only --listen)" >&2; exit 2 ;;
  esac
done
data_dir="${OKEY_SERVER_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/okey-server}"
port="${OKEY_PORT:-2096}"
mkdir -p "$data_dir"
chmod 700 "$data_dir"

server_flags=(--port "$port" --data-dir "$data_dir" --web "$web_dir")
addresses=()
if [[ $listen == 1 ]]; then
  # The CA (and its key) exist once the server has started once.
  if [[ ! -f "$data_dir/ca-key.pem" ]]; then
    "$build_dir/server/okey-server" --port 0 --data-dir "$data_dir" >"$data_dir/first-start.log" 2>&1 &
    first=$!
    for _ in $(seq 1 100); do [[ -f "$data_dir/ca-key.pem" ]] && break; sleep 0.1; done
    kill "$first" 2>/dev/null || true
    wait "$first" 2>/dev/null || true
  fi
  # This machine's IPv4 addresses, as a phone on the network reaches it.
  for a in $(hostname -I 2>/dev/null || true); do
    [[ "$a" == *.*.*.* ]] && addresses+=("$a")
  done
  names="DNS:localhost,IP:127.0.0.1"
  for a in "${addresses[@]}"; do names+=",IP:$a"; done
  # A certificate for this machine's addresses, signed by the server's own CA, owner-only.
  (umask 077
   openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=localhost" \
     -keyout "$data_dir/lan-key.pem" -out "$data_dir/lan.csr" 2>/dev/null
   openssl x509 -req -in "$data_dir/lan.csr" -CA "$data_dir/ca.pem" -CAkey "$data_dir/ca-key.pem" \
     -CAcreateserial -days 30 -sha256 -out "$data_dir/lan.pem" \
     -extfile <(printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=critical,CA:FALSE\n' "$names") 2>/dev/null
   cat "$data_dir/ca.pem" >>"$data_dir/lan.pem"
   rm -f "$data_dir/lan.csr")
  server_flags+=(--bind 0.0.0.0 --cert "$data_dir/lan.pem" --key "$data_dir/lan-key.pem")
fi

log="$data_dir/server.log"
"$build_dir/server/okey-server" "${server_flags[@]}" >"$log" 2>&1 &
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
port="$(grep -o 'listening on wss://[^ ]*' "$log" | head -n 1 | sed 's/.*://')"

echo "Open the game in a browser at:"
echo "  https://localhost:$port/"
for a in "${addresses[@]}"; do echo "  https://$a:$port/"; done
echo "The browser must trust the server's CA: $data_dir/ca.pem (see the README)."
echo "Ctrl-C stops the server."
wait "$server_pid"
