#!/bin/sh
# One load run against a board server of its own: starts the server on DB
# with WORKERS replay checkers and no rate limits, on a port the system
# picks, runs boards_load against it with the rest of the arguments, stops
# the server and prints boards_load's JSON line. With SERVER_LOG set, the
# server's log (a line per request with its time inside the server) is kept there.
#   bench/boards/run_load.sh DB WORKERS --kind read --board mindsmasher.hard --clients 200 --requests 50
set -eu
db=${1:?a store: a file or postgresql://...}
workers=${2:?replay checkers}
shift 2
build=${BUILD:-build/bench}
out=$(mktemp -d)
"$build/mindsmasher-boards" --db "$db" --port 0 --workers "$workers" --config config/mindsmasher.conf \
    --limit-accounts 0 --limit-reads 0 --limit-writes 0 >"$out/stdout" 2>"$out/stderr" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; [ -n "${SERVER_LOG:-}" ] && cp "$out/stderr" "$SERVER_LOG"; rm -rf "$out"' EXIT
url=
for _ in $(seq 1 600); do
    url=$(sed -n 's/^mindsmasher-boards: listening on \(http:[^ ]*\)$/\1/p' "$out/stdout")
    [ -n "$url" ] && break
    kill -0 $pid 2>/dev/null || { cat "$out/stderr" >&2; exit 1; }
    sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start" >&2; exit 1; }
"$build/boards_load" --url "$url" "$@"
