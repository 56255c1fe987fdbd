#!/usr/bin/env bash
# Runs one of the engines a cluster of okey-server nodes stands on, from Debian's packages, in a
# scratch folder, on a free loopback port, in the foreground: once the engine answers, one line
# "ENGINE ready ADDRESS" goes to standard output; SIGINT, SIGTERM or the end of the caller (the
# engine gets SIGTERM when this script goes, however it goes) stops it.
#
#   scripts/engine.sh redis DIR [--port N]
#   scripts/engine.sh postgresql DIR [--port N]
#   scripts/engine.sh haproxy DIR [--port N] --node PORT:HEALTH_PORT [--node ...] [--bind ADDR]
#
# redis prints unix://DIR/redis.sock (a socket only its owner may use), or redis://127.0.0.1:PORT
# with --port or when DIR's path is too long for a socket. postgresql makes a cluster in DIR on its first start (a
# database "okey" owned by the role "okey", whose random password is kept in DIR/pgpass, owner
# only, where libpq finds it through the address) and prints postgresql://okey@127.0.0.1:PORT/okey
# ?passfile=DIR/pgpass; PostgreSQL refuses to run as root, so under root it runs as the system user
# "postgres", which then owns its folder. haproxy renders scripts/cluster/haproxy.cfg.in with one
# server per --node (the node's game port, and the port of its /health) and prints
# wss://ADDR:PORT.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

die() { echo "engine: $*" >&2; exit 1; }

[[ $# -ge 2 ]] || die "usage: engine.sh redis|postgresql|haproxy DIR [flags]"
engine="$1" dir="$2"; shift 2
port="" bind="127.0.0.1" nodes=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --bind) bind="$2"; shift 2 ;;
    --node) nodes+=("$2"); shift 2 ;;
    *) die "unknown flag $1" ;;
  esac
done
[[ -z "$port" || "$port" =~ ^[0-9]+$ ]] || die "--port: '$port' is not a number"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

# A port nobody listens on now. Another program may take it before the engine binds it; the
# engine then fails to start and says so, which beats a fixed port that is often taken.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Whether something accepts TCP connections on 127.0.0.1:PORT.
accepts() { (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null; }

child=""
stop_child() {
  [[ -n "$child" ]] || return 0
  kill -TERM "$child" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=""
}
trap 'stop_child' EXIT
trap 'exit 0' INT TERM

# Waits until CHECK succeeds, or fails when the engine ended first (its log says why).
wait_ready() { # what, log, check...
  local what="$1" log="$2"; shift 2
  for _ in $(seq 1 4800); do
    "$@" && return 0
    if ! kill -0 "$child" 2>/dev/null; then
      echo "engine: $what did not start; its log ($log):" >&2
      tail -n 40 "$log" >&2 || true
      exit 1
    fi
    sleep 0.05
  done
  die "$what did not answer within 4 minutes (log: $log)"
}

# The child keeps running until this script's end, whatever ends it.
spawn() { # log, command...
  local log="$1"; shift
  setpriv --pdeathsig TERM "$@" >>"$log" 2>&1 &
  child=$!
}

run_redis() {
  # Redis has no login of its own here: by default it listens only on a socket file that the
  # owner alone may open. A path too long for a socket (107 bytes), or --port, takes a loopback
  # port instead.
  local socket="$dir/redis.sock"
  if [[ -z "$port" && ${#socket} -le 100 ]]; then
    rm -f "$socket"
    cat >"$dir/redis.conf" <<CONF
port 0
unixsocket $socket
unixsocketperm 700
CONF
    local ask=(redis-cli -s "$socket") address="unix://$socket"
  else
    [[ -n "$port" ]] || port="$(free_port)"
    cat >"$dir/redis.conf" <<CONF
bind 127.0.0.1
port $port
protected-mode yes
CONF
    local ask=(redis-cli -h 127.0.0.1 -p "$port") address="redis://127.0.0.1:$port"
  fi
  cat >>"$dir/redis.conf" <<CONF
dir $dir
daemonize no
save ""
appendonly no
CONF
  spawn "$dir/redis.log" redis-server "$dir/redis.conf"
  wait_ready redis "$dir/redis.log" bash -c '"$@" ping 2>/dev/null | grep -q PONG' ask "${ask[@]}"
  echo "redis ready $address"
}

run_postgresql() {
  local bin
  bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  [[ -x "$bin/postgres" ]] || die "PostgreSQL is not installed (Debian's package postgresql)"
  local data="$dir/postgresql" as_user=()
  [[ -L "$data" ]] || mkdir -p "$data"
  if [[ $(id -u) -eq 0 ]]; then
    id postgres >/dev/null 2>&1 || die "no system user 'postgres' (it comes with the package)"
    as_user=(setpriv --reuid=postgres --regid=postgres --init-groups --reset-env)
    [[ -L "$data" ]] && data="$(readlink -f "$data")"
    chown postgres:postgres "$data"
    chmod 700 "$data"
    # Its user must reach the folder, through parents that may be closed to others (a folder of
    # mktemp, /root): then the cluster lives in a folder of its own under /tmp, linked from DIR.
    if ! "${as_user[@]}" test -w "$data/."; then
      rmdir "$data" 2>/dev/null || die "the user postgres cannot reach $data"
      local outside
      outside="$(mktemp -d /tmp/okey-postgresql.XXXXXX)"
      chown postgres:postgres "$outside"
      ln -s "$outside" "$data"
      data="$outside"
    fi
  fi
  if [[ ! -f "$data/PG_VERSION" ]]; then
    local password
    password="$(python3 -c 'import secrets; print(secrets.token_hex(24))')"
    # initdb reads the password from an owner-only file of its user, gone right after.
    local pwdir
    pwdir="$(mktemp -d /tmp/okey-initdb.XXXXXX)"
    (umask 077 && printf '%s\n' "$password" >"$pwdir/pw")
    [[ $(id -u) -eq 0 ]] && chown -R postgres:postgres "$pwdir"
    local made=0
    "${as_user[@]}" "$bin/initdb" -D "$data" -U okey --pwfile="$pwdir/pw" \
      --auth-local=reject --auth-host=scram-sha-256 --no-locale -E UTF8 >"$dir/initdb.log" 2>&1 ||
      made=$?
    rm -rf "$pwdir"
    [[ $made == 0 ]] || { cat "$dir/initdb.log" >&2; die "initdb failed"; }
    (umask 077 && printf '127.0.0.1:*:*:okey:%s\n' "$password" >"$dir/pgpass")
  fi
  [[ -n "$port" ]] || port="$(free_port)"
  # TCP on loopback only, no socket file (its path would be limited to 107 bytes).
  # A change of user clears the signal at the parent's end, so it is asked for again after it.
  spawn "$dir/postgresql.log" "${as_user[@]}" setpriv --pdeathsig TERM "$bin/postgres" -D "$data" -p "$port" \
    -c listen_addresses=127.0.0.1 -c unix_socket_directories= -c fsync=off
  export PGPASSFILE="$dir/pgpass"
  wait_ready postgresql "$dir/postgresql.log" \
    "$bin/pg_isready" -q -h 127.0.0.1 -p "$port"
  if ! "$bin/psql" -h 127.0.0.1 -p "$port" -U okey -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = 'okey'" | grep -q 1; then
    "$bin/createdb" -h 127.0.0.1 -p "$port" -U okey okey
  fi
  echo "postgresql ready postgresql://okey@127.0.0.1:$port/okey?passfile=$dir/pgpass"
}

run_haproxy() {
  [[ -n "$port" ]] || port="$(free_port)"
  [[ ${#nodes[@]} -gt 0 ]] || die "haproxy needs at least one --node PORT:HEALTH_PORT"
  local servers="" k=0 node
  for node in "${nodes[@]}"; do
    [[ "$node" =~ ^[0-9]+:[0-9]+$ ]] || die "--node: '$node' is not PORT:HEALTH_PORT"
    k=$((k + 1))
    servers+="    server node$k 127.0.0.1:${node%%:*} check port ${node##*:}"$'\n'
  done
  local cfg="$dir/haproxy.cfg"
  python3 - "$here/cluster/haproxy.cfg.in" "$cfg" "$bind" "$port" "$dir" "$servers" <<'PY'
import sys
template, out, bind, port, state, servers = sys.argv[1:]
text = open(template, encoding="utf-8").read()
for key, value in (("@BIND@", bind), ("@PORT@", port), ("@STATE@", state),
                   ("@SERVERS@\n", servers)):
    text = text.replace(key, value)
open(out, "w", encoding="utf-8").write(text)
PY
  haproxy -c -q -f "$cfg" >"$dir/haproxy.log" 2>&1 || { cat "$dir/haproxy.log" >&2; die "bad configuration $cfg"; }
  spawn "$dir/haproxy.log" haproxy -db -f "$cfg"
  wait_ready haproxy "$dir/haproxy.log" accepts "$port" "$bind"
  echo "haproxy ready wss://$bind:$port"
}

case "$engine" in
  redis) run_redis ;;
  postgresql) run_postgresql ;;
  haproxy) run_haproxy ;;
  *) die "unknown engine '$engine' (redis, postgresql, haproxy)" ;;
esac
# Until a signal or the caller's end; `wait` returns early for a trapped signal.
wait "$child" || die "$engine stopped by itself (log in $dir)"
child=""
die "$engine stopped by itself (log in $dir)"
