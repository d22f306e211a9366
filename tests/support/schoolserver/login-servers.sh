#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts or stops the servers the login tests meet, as a school has them:
#   login-servers.sh start|stop <folder under /tmp>
# an LDAP directory (<folder>/ldap, see ldap-server.sh) and two PostgreSQL servers that check
# passwords against it or with SCRAM, one speaking German (<folder>/de), one English (<folder>/en).
# Each logs every failed login with its SQLSTATE after "role@database", whatever its language.
# Per database: login_scram asks for a SCRAM password, login_ldap (trainer_ldap, dialog_ldap) for
# the directory's password, login_reject turns everyone away; every other database lets any role
# in that may log in.
set -eu

action=$1
folder=$2
here=$(dirname "$0")

case $folder in
  /tmp/?*) ;;
  *) echo "login-servers.sh: the folder must lie under /tmp: $folder" >&2; exit 2 ;;
esac

stop_servers() {
  for language in de en; do
    # A test that froze a server (SIGSTOP) and then died leaves it frozen: it could not stop.
    if [ -f "$folder/$language/data/postmaster.pid" ]; then
      postmaster=$(head -n 1 "$folder/$language/data/postmaster.pid")
      kill -CONT "$postmaster" $(ps -o pid= --ppid "$postmaster") 2>/dev/null || true
    fi
    sh "$here/postgres-server.sh" stop "$folder/$language"
  done
  sh "$here/ldap-server.sh" stop "$folder/ldap"
  rm -rf "$folder"
}

case $action in
  start)
    stop_servers
    mkdir -m 0755 "$folder"
    # The tests' pupils, and the one the trainer's own test logs in as: the computer's user.
    sh "$here/ldap-server.sh" start "$folder/ldap" "upload_anna:Richtig-7" "dialog_clara:Kürbis-7" \
      "$(id -un):richtig-geheim" >/dev/null
    port=$(cat "$folder/ldap/port")
    cat >"$folder/pg_hba.conf" <<HBA
local login_scram all scram-sha-256
local login_ldap,trainer_ldap,dialog_ldap all ldap ldapserver=127.0.0.1 ldapport=$port ldapprefix="uid=" ldapsuffix=",ou=schueler,dc=quimbel,dc=test"
local login_reject all reject
HBA
    for language in de en; do
      case $language in
        de) messages=de_DE.UTF-8 ;;
        en) messages=C ;;
      esac
      QUIMBEL_PG_HBA_FIRST="$folder/pg_hba.conf" \
      QUIMBEL_PG_SERVER_OPTIONS="-c lc_messages=$messages -c log_line_prefix='%m [%p] %q%u@%d %e '" \
        sh "$here/postgres-server.sh" start "$folder/$language" >/dev/null
    done
    echo "LDAP on 127.0.0.1:$port, PostgreSQL in $folder/de (German) and $folder/en (English)"
    ;;
  stop)
    stop_servers
    ;;
  *)
    echo "usage: login-servers.sh start|stop <folder under /tmp>" >&2
    exit 2
    ;;
esac
