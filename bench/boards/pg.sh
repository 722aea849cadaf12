#!/bin/sh
# A PostgreSQL of its own for the load runs: a fresh cluster in FOLDER,
# listening only on a Unix socket there (no TCP), run as "nobody" when we
# are root (it refuses root).
#   bench/boards/pg.sh start FOLDER   prints the store address for --db
#   bench/boards/pg.sh stop FOLDER
set -eu
cmd=${1:?start or stop}
dir=${2:?a folder}
bin=${PG_BIN:-/usr/lib/postgresql/15/bin}
as() { if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi; }
case $cmd in
start)
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown nobody "$dir"
    as "$bin/initdb" -D "$dir/data" -U postgres --auth=trust >"$dir/initdb.log" 2>&1
    # 200 load clients each hold a server thread and its connection.
    as "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w \
        -o "-c listen_addresses= -c unix_socket_directories=$dir -c max_connections=400 -c shared_buffers=512MB" start >/dev/null
    echo "postgresql:///postgres?host=$dir&user=postgres"
    ;;
stop)
    as "$bin/pg_ctl" -D "$dir/data" -m fast stop >/dev/null
    ;;
*) echo "start or stop" >&2; exit 2 ;;
esac
