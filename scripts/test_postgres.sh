#!/usr/bin/env bash
# A private PostgreSQL server for the register tests: `start DIR` makes a
# fresh cluster in DIR, listening only on a socket there (no TCP), with a
# password login for the user "postgres" whose password is written to
# DIR/pgpass (mode 0600) for PGPASSFILE; `stop DIR` stops it and removes DIR.
# The register benchmark keeps its cluster between runs, with fsync on as a
# real server runs: `start-kept DIR` makes it only when DIR holds none and
# starts it, `stop-kept DIR` stops it and keeps it.
# As root the server runs as the unprivileged user "postgres".
set -euo pipefail
action="$1"
dir="$2"
bin="${POSTGRES_BIN:-/usr/lib/postgresql/15/bin}"

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_server() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_server_user "$bin/pg_ctl" -D "$dir/data" -m "$1" -w stop >/dev/null 2>&1 || true
  fi
}

make_cluster() {
  mkdir -p "$dir"
  chmod 700 "$dir"
  password="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
  printf '%s\n' "$password" > "$dir/password"
  [ "$(id -u)" -eq 0 ] && chown -R postgres "$dir"
  as_server_user "$bin/initdb" -D "$dir/data" -U postgres --auth-local=scram-sha-256 \
    --pwfile="$dir/password" >"$dir/initdb.log" 2>&1
  rm -f "$dir/password"
  # The tests run as the invoking user: the socket folder must let them in,
  # the password file must be theirs alone.
  chmod 711 "$dir"
  printf '*:*:*:postgres:%s\n' "$password" > "$dir/pgpass.tmp"
  [ "$(id -u)" -eq 0 ] && chown "$(id -u)" "$dir/pgpass.tmp"
  chmod 600 "$dir/pgpass.tmp"
  mv "$dir/pgpass.tmp" "$dir/pgpass"
}

start_server() {
  as_server_user "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" \
    -o "-k $dir -c listen_addresses='' -c fsync=$1" -w start >/dev/null
}

case "$action" in
  start)
    stop_server immediate
    rm -rf "$dir"
    make_cluster
    start_server off
    ;;
  stop)
    stop_server immediate
    rm -rf "$dir"
    ;;
  start-kept)
    [ -f "$dir/data/PG_VERSION" ] || make_cluster
    start_server on
    ;;
  stop-kept)
    stop_server fast
    ;;
  *)
    echo "usage: $0 start|stop|start-kept|stop-kept DIR" >&2
    exit 2
    ;;
esac
