#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts or stops the throw-away LDAP directory (OpenLDAP's slapd) behind the login tests.
#   ldap-server.sh start|stop <folder under /tmp> [uid:password ...]
# The directory listens on 127.0.0.1 on a free port, written to <folder>/port; each uid becomes
# uid=<uid>,ou=schueler,dc=quimbel,dc=test with that password. slapd logs every operation to
# <folder>/slapd.log ("BIND dn=..." per login attempt), so a test counts what reached it.
set -eu

action=$1
folder=$2
shift 2

case $folder in
  /tmp/?*) ;;
  *) echo "ldap-server.sh: the folder must lie under /tmp: $folder" >&2; exit 2 ;;
esac

suffix="dc=quimbel,dc=test"

stop_server() {
  if [ -f "$folder/slapd.pid" ]; then
    pid=$(cat "$folder/slapd.pid")
    kill "$pid" 2>/dev/null || true
    # slapd writes its database on the way out; a second's grace, then no more.
    for _ in 1 2 3 4 5 6 7 8 9 10; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}

case $action in
  start)
    stop_server
    mkdir -m 0700 -p "$folder/db"
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    cat >"$folder/slapd.conf" <<CONF
include /etc/ldap/schema/core.schema
include /etc/ldap/schema/cosine.schema
include /etc/ldap/schema/inetorgperson.schema
pidfile $folder/slapd.pid
modulepath /usr/lib/ldap
moduleload back_mdb
loglevel stats
database mdb
maxsize 10485760
suffix "$suffix"
rootdn "cn=admin,$suffix"
directory $folder/db
access to attrs=userPassword by anonymous auth by * none
access to * by * read
CONF
    {
      printf 'dn: %s\nobjectClass: dcObject\nobjectClass: organization\ndc: quimbel\no: Quimbel\n\n' "$suffix"
      printf 'dn: ou=schueler,%s\nobjectClass: organizationalUnit\nou: schueler\n\n' "$suffix"
      for account in "$@"; do
        uid=${account%%:*}
        password=${account#*:}
        printf 'dn: uid=%s,ou=schueler,%s\nobjectClass: inetOrgPerson\nuid: %s\ncn: %s\nsn: %s\nuserPassword:: %s\n\n' \
          "$uid" "$suffix" "$uid" "$uid" "$uid" "$(printf %s "$password" | base64 -w 0)"
      done
    } >"$folder/entries.ldif"
    slapadd -q -f "$folder/slapd.conf" -l "$folder/entries.ldif" >"$folder/slapadd.log" 2>&1 \
      || { cat "$folder/slapadd.log" >&2; exit 1; }
    # -d keeps slapd in the foreground, logging to its standard error; setsid lets it outlive this script.
    setsid slapd -f "$folder/slapd.conf" -h "ldap://127.0.0.1:$port/" -d stats </dev/null >"$folder/slapd.log" 2>&1 &
    echo "$!" >"$folder/slapd.pid"
    for _ in $(seq 1 100); do
      if ldapwhoami -x -H "ldap://127.0.0.1:$port/" >/dev/null 2>&1; then
        echo "$port" >"$folder/port"
        echo "slapd listens on 127.0.0.1:$port"
        exit 0
      fi
      sleep 0.1
    done
    cat "$folder/slapd.log" >&2
    exit 1
    ;;
  stop)
    stop_server
    ;;
  *)
    echo "usage: ldap-server.sh start|stop <folder under /tmp> [uid:password ...]" >&2
    exit 2
    ;;
esac
