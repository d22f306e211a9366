#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts or stops the throw-away PostgreSQL that the school-server tests talk to.
#   postgres-server.sh start|stop <folder under /tmp>
# The server listens only on a Unix socket in that folder; its data lives there too and goes
# with "stop". As root, the server runs as "postgres", since PostgreSQL refuses to run as root.
# QUIMBEL_PG_SERVER_OPTIONS adds server options (the benchmark needs more connections);
# QUIMBEL_PG_HBA_FIRST names a file of pg_hba.conf lines that come before the fixture's own.
set -eu

action=$1
folder=$2

# The server's programs: QUIMBEL_PG_BINDIR, or else the newest PostgreSQL installed the Debian
# way (15 on Debian 12, 17 on Debian 13). pg_config would name libpq's version, not the server's.
find_bindir() {
  for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -t/ -k5,5nr); do
    if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then
      echo "$candidate"
      return
    fi
  done
}
bindir=${QUIMBEL_PG_BINDIR:-$(find_bindir)}

case $folder in
  /tmp/?*) ;;
  *) echo "postgres-server.sh: the folder must lie under /tmp: $folder" >&2; exit 2 ;;
esac

# A school's server, started by Debian's scripts, runs under a UTF-8 locale; so does this one,
# whatever the caller's is. Under the C locale of a bare environment the server would send the
# messages it writes before a database is chosen (every refused login) in ASCII ("f?r", ">>").
export LC_ALL=C.UTF-8
unset LANGUAGE

as_server_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

stop_server() {
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}

case $action in
  start)
    if [ -z "$bindir" ]; then
      echo "postgres-server.sh: no PostgreSQL server under /usr/lib/postgresql/*/bin (scripts/install-deps installs it)" >&2
      exit 1
    fi
    # A run that was killed may have left its server behind.
    stop_server
    mkdir -m 0700 "$folder"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$folder"
    fi
    # Everyone connects through the socket as any role: the tests are about the rights the
    # schema gives a role, not about how a role proves who it is.
    as_server_user "$bindir/initdb" -D "$folder/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
      --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
    # Except in the databases password_test and command_password, where a role other than the
    # superuser must give its password, as in a school without a directory.
    hba="$folder/data/pg_hba.conf"
    { echo "local all postgres trust"; if [ -n "${QUIMBEL_PG_HBA_FIRST:-}" ]; then cat "$QUIMBEL_PG_HBA_FIRST"; fi; echo "local password_test,command_password all scram-sha-256"; cat "$hba"; } >"$hba.new"
    mv "$hba.new" "$hba"
    if [ "$(id -u)" -eq 0 ]; then
      chown postgres: "$hba"
    fi
    as_server_user "$bindir/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 start \
      -o "-c listen_addresses='' -k $folder -c fsync=off -c full_page_writes=off -c synchronous_commit=off ${QUIMBEL_PG_SERVER_OPTIONS:-}" \
      >/dev/null || { cat "$folder/server.log" >&2; exit 1; }
    echo "PostgreSQL listens in $folder"
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: postgres-server.sh start|stop <folder under /tmp>" >&2
    exit 2
    ;;
esac
