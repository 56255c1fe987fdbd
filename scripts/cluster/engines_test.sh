#!/usr/bin/env bash
# The engines as scripts/engine.sh runs them: PostgreSQL answers a query through the address it
# prints (with the password from its passfile) and never runs as root; Redis answers; each stops
# with its script, whether the script is asked to (SIGTERM) or killed outright (SIGKILL).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d /tmp/okey-engines-test.XXXXXX)"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  # PostgreSQL's folder may live outside (see engine.sh), linked from its place.
  [[ -L "$scratch/pg/postgresql" ]] && rm -rf "$(readlink -f "$scratch/pg/postgresql")"
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Starts ENGINE in DIR; sets $started (the script's pid) and $address (what it printed).
start() { # engine, dir
  local out="$2.out"
  bash "$here/../engine.sh" "$1" "$2" >"$out" 2>&1 &
  started=$!
  pids+=("$started")
  for _ in $(seq 1 4800); do
    if grep -q "^$1 ready " "$out"; then
      address="$(sed -n "s/^$1 ready //p" "$out")"
      return 0
    fi
    kill -0 "$started" 2>/dev/null || { cat "$out" >&2; fail "$1 did not start"; }
    sleep 0.05
  done
  fail "$1 did not answer"
}

# The processes whose command line starts with BINARY and names DIR.
engine_pids() { pgrep -f "^$1 .*$2" || true; }

gone() { # binary, dir
  for _ in $(seq 1 1200); do
    [[ -z "$(engine_pids "$1" "$2")" ]] && return 0
    sleep 0.05
  done
  return 1
}

# PostgreSQL: a query through the printed address, as the user its data belongs to.
start postgresql "$scratch/pg"
pg_script=$started
bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)"
[[ "$("$bin/psql" "$address" -tAc 'SELECT current_user')" == okey ]] || fail "no answer from $address"
port="${address#*127.0.0.1:}"; port="${port%%/*}"
owner="$(ps -o user= -p "$(pgrep -f "^$bin/postgres .*-p $port" | head -n 1)")"
[[ "$owner" != root ]] || fail "PostgreSQL runs as root"
# Stopped when its script is killed without a chance to clean up, and started again on the
# same folder: the data stays.
"$bin/psql" "$address" -qc 'CREATE TABLE kept (n int); INSERT INTO kept VALUES (7)'
kill -KILL "$pg_script"
gone "$bin/postgres" "-p $port" || fail "PostgreSQL outlived its script"
start postgresql "$scratch/pg"
[[ "$("$bin/psql" "$address" -tAc 'SELECT n FROM kept')" == 7 ]] || fail "data lost over a restart"
kill -TERM "$started"
port="${address#*127.0.0.1:}"; port="${port%%/*}"
gone "$bin/postgres" "-p $port" || fail "PostgreSQL outlived SIGTERM to its script"

# Redis.
start redis "$scratch/redis"
[[ "$address" == unix://* ]] || fail "Redis listens on $address, not on its socket"
[[ "$(redis-cli -s "${address#unix://}" ping)" == PONG ]] || fail "no answer from $address"
[[ "$(stat -c %a "${address#unix://}")" == 700 ]] || fail "the socket is open to others"
kill -KILL "$started"
gone redis-server "$scratch/redis" || fail "Redis outlived its script"

echo "engines: 3 passed, 0 failed"
