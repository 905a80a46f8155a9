#!/usr/bin/env bash
# The level is generated: tools/make_map.py, run into an empty directory,
# must write assets/data/map.tmx byte for byte as committed. Python 3 is
# installed by scripts/install-deps.sh; without it this check fails.
set -euo pipefail
root=$1
python=/usr/bin/python3
if [ ! -x "$python" ]; then
  echo "map_regenerates: $python is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$python" "$root/tools/make_map.py" --out "$out" >/dev/null
if ! cmp "$out/assets/data/map.tmx" "$root/assets/data/map.tmx"; then
  echo "map_regenerates: assets/data/map.tmx differs from what tools/map/ gives; run tools/make_map.py" >&2
  exit 1
fi
echo "map_regenerates: assets/data/map.tmx is what tools/map/ gives"
