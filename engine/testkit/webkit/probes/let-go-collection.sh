#!/usr/bin/env bash
# Runs let-go-collection.js once in the engine harness on a document, with a trigger, and prints the
# page's answer and the web process's anonymous memory each second (MiB of Pss_Anon).
# Usage: let-go-collection.sh <document.pdf> [trigger]  (JSC_<option> variables pass to the web process)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../../.." && pwd)
script=$(mktemp --suffix=.js)
trap 'rm -f "$script"' EXIT
{ echo "globalThis.PROBE_TRIGGER = '${2:-none}';"; cat "$here/let-go-collection.js"; } > "$script"
"$root/tests/support/xrun" "${PROBE_HARNESS:-$root/build/engine-harness}" "${PROBE_RESOURCES:-$root/build/resources}" "$1" "$script" \
  | grep -v '^\[msg\]' &
runner=$!
sleep 1
desc() { for c in $(pgrep -P "$1"); do echo "$c"; desc "$c"; done; }
harness=$(pgrep -f -n "harness.*$script" || true)
for s in $(seq 1 80); do
  for p in $(desc "${harness:-0}"); do
    case "$(cat /proc/$p/comm 2>/dev/null)" in
      WebKitWebProces*) awk -v s=$s '/^Pss_Anon/{printf "  %2d s anon %d MiB\n", s, $2/1024}' /proc/$p/smaps_rollup 2>/dev/null;;
    esac
  done
  kill -0 $runner 2>/dev/null || break
  sleep 1
done
wait $runner
