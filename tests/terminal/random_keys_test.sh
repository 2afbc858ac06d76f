#!/usr/bin/env bash
# The random-key probe's short form: a few sessions of random keys over every menu, with the
# probe answerers, late replies, resizes, stalls and every way out. No crash, no hang, no
# sanitizer report. Its long form runs by hand (see random_keys.py).
set -euo pipefail
exec python3 "$(dirname "$0")/random_keys.py" "$1" --keys 6000 --jobs 2 --seed 7
