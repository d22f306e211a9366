#!/bin/sh
# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a test binary with the given arguments as the unprivileged user "nobody" when
# started as root (permissions do not hold back root), and as it is otherwise. The binary
# is copied to a folder that "nobody" can reach, wherever the build tree lies.
set -eu
binary="$1"
shift
if [ "$(id -u)" != 0 ]; then
  exec "$binary" "$@"
fi
folder="$(mktemp -d)"
trap 'rm -rf "$folder"' EXIT
cp "$binary" "$folder/"
chmod 755 "$folder" "$folder/$(basename "$binary")"
cd "$folder"
setpriv --reuid=65534 --regid=65534 --clear-groups "$folder/$(basename "$binary")" "$@"
