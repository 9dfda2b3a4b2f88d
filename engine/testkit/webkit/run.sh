#!/usr/bin/env bash
# Builds the WebKit harness (once) and runs a script against a document in it, under a private X
# display. Usage: run.sh <document.pdf> <script.js> [<saved-dir>]  (from anywhere; needs build/ made)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
bin="$root/build/engine-harness"
if [ ! -x "$bin" ] || [ "$here/harness.c" -nt "$bin" ]; then
  gcc -O1 -o "$bin" "$here/harness.c" $(pkg-config --cflags --libs webkitgtk-6.0 gtk4 libsoup-3.0)
fi
exec "$root/tests/support/xrun" "$bin" "$root/build/resources" "$@"
