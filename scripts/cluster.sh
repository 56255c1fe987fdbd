#!/usr/bin/env bash
# Runs a cluster on this machine, as ./dev cluster does: PostgreSQL, Redis, N okey-server nodes
# and HAProxy in front, with their state in DIR (a scratch folder, gone afterwards, when none is
# given). Once HAProxy takes connections it prints
#   cluster listening on wss://127.0.0.1:PORT ca DIR/ca.pem
# and runs until SIGINT or SIGTERM, which stop everything it started (so does its own end).
#
#   scripts/cluster.sh BUILD_DIR [DIR] [--nodes N] [--port N] [-- NODE_FLAGS...]
#
# DIR/node-K/ is node K's data folder and DIR/node-K.log its log, DIR/node-K.pid its process
# id; DIR/postgresql.url the database's address. The nodes share one certificate, made once by
# node 1 (DIR/ca.pem is its authority); HAProxy passes TLS through and tells each node the
# player's address in a PROXY protocol header, which the nodes take from 127.0.0.1 only.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

die() { echo "cluster: $*" >&2; exit 1; }

[[ $# -ge 1 ]] || die "usage: cluster.sh BUILD_DIR [DIR] [--nodes N] [--port N] [-- NODE_FLAGS...]"
build_dir="$1"; shift
server="$build_dir/server/okey-server"
[[ -x "$server" ]] || die "no $server (./dev build makes it)"
dir="" nodes=2 port="" node_flags=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --nodes) nodes="$2"; shift 2 ;;
    --port) port="$2"; shift 2 ;;
    --) shift; node_flags=("$@"); break ;;
    -*) die "unknown flag $1" ;;
    *) [[ -z "$dir" ]] || die "one DIR only"; dir="$1"; shift ;;
  esac
done
[[ "$nodes" =~ ^[1-9][0-9]?$ ]] || die "--nodes: '$nodes' is not a number from 1 to 99"
[[ -z "$port" || "$port" =~ ^[0-9]+$ ]] || die "--port: '$port' is not a number"

scratch=0
if [[ -z "$dir" ]]; then
  dir="$(mktemp -d /tmp/okey-cluster.XXXXXX)"
  scratch=1
fi
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
chmod 700 "$dir"

started=()  # process ids, stopped in the reverse order
cleanup() {
  trap - INT TERM
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill -TERM "${started[i]}" 2>/dev/null || true
    wait "${started[i]}" 2>/dev/null || true
  done
  rm -f "$dir"/node-*.pid
  if [[ $scratch == 1 ]]; then
    # PostgreSQL's folder may live outside (see engine.sh), linked from its place.
    [[ -L "$dir/postgresql" ]] && rm -rf "$(readlink -f "$dir/postgresql")"
    rm -rf "$dir"
  fi
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# Starts a command in the background that ends with this script, however it ends; its output
# goes to LOG. Sets $pid.
spawn() { # log, command...
  local log="$1"; shift
  setpriv --pdeathsig TERM "$@" >"$log" 2>&1 &
  pid=$!
  started+=("$pid")
}

# Waits for the first line of LOG matching PATTERN and prints it; fails when PID ends first.
await_line() { # what, log, pattern, pid
  local what="$1" log="$2" pattern="$3" pid="$4"
  # As long as a busy machine may need (the first start makes certificates).
  for _ in $(seq 1 4800); do
    if grep -q -m 1 "$pattern" "$log" 2>/dev/null; then
      grep -m 1 "$pattern" "$log"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || { tail -n 30 "$log" >&2; die "$what did not start (log: $log)"; }
    sleep 0.05
  done
  die "$what did not start within 4 minutes (log: $log)"
}

# Whether the node with this status port says it is ready (200 on /health).
ready() { # status port
  python3 -c 'import sys, urllib.request
try:
    sys.exit(urllib.request.urlopen(sys.argv[1], timeout=5).status != 200)
except OSError:
    sys.exit(1)' "http://127.0.0.1:$1/health"
}

spawn "$dir/postgresql.out" bash "$here/engine.sh" postgresql "$dir"
pg_pid=$pid
spawn "$dir/redis.out" bash "$here/engine.sh" redis "$dir"
redis_pid=$pid
postgresql_url="$(await_line PostgreSQL "$dir/postgresql.out" '^postgresql ready ' "$pg_pid")"
postgresql_url="${postgresql_url#postgresql ready }"
(umask 077 && printf '%s\n' "$postgresql_url" >"$dir/postgresql.url")
redis_url="$(await_line Redis "$dir/redis.out" '^redis ready ' "$redis_pid")"
redis_url="${redis_url#redis ready }"

# Node K: its own data folder (SQLite, until the nodes share PostgreSQL), the shared certificate,
# the bus, and a status port for HAProxy's health checks.
haproxy_nodes=()
for k in $(seq 1 "$nodes"); do
  certificate=()
  [[ $k -gt 1 ]] && certificate=(--cert "$dir/node-1/server.pem" --key "$dir/node-1/server-key.pem")
  spawn "$dir/node-$k.log" "$server" --data-dir "$dir/node-$k" --port 0 --status-port 0 \
    --cluster "$redis_url" --node-id "$k" --trusted-proxies 127.0.0.1 "${certificate[@]}" \
    "${node_flags[@]}"
  node_pid=$pid
  echo "$node_pid" >"$dir/node-$k.pid"
  game="$(await_line "node $k" "$dir/node-$k.log" '^listening on wss://' "$node_pid")"
  status="$(await_line "node $k" "$dir/node-$k.log" '^status on http://' "$node_pid")"
  game="${game##*:}"
  status="${status#status on http://127.0.0.1:}"; status="${status%% *}"
  [[ $k -eq 1 ]] && cp "$dir/node-1/ca.pem" "$dir/ca.pem"
  # Ready once its store and its bus answer.
  for _ in $(seq 1 4800); do
    ready "$status" && break
    kill -0 "$node_pid" 2>/dev/null || die "node $k stopped (log: $dir/node-$k.log)"
    sleep 0.05
  done
  ready "$status" || die "node $k is not ready (log: $dir/node-$k.log)"
  haproxy_nodes+=(--node "$game:$status")
done

port_flag=()
[[ -n "$port" ]] && port_flag=(--port "$port")
spawn "$dir/haproxy.out" bash "$here/engine.sh" haproxy "$dir" "${port_flag[@]}" "${haproxy_nodes[@]}"
haproxy_pid=$pid
front="$(await_line HAProxy "$dir/haproxy.out" '^haproxy ready ' "$haproxy_pid")"
echo "cluster listening on ${front#haproxy ready } ca $dir/ca.pem"

# Until a signal; `wait` returns early for a trapped one.
while :; do
  setpriv --pdeathsig TERM sleep 3600 &
  sleep_pid=$!
  wait "$sleep_pid" || true
done
