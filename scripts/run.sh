#!/usr/bin/env bash
# Builds kromedit with its own demo data set and shows what it makes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)" --target kromedit-cli kromedit-demodata demo-data
mkdir -p out
./build/kromedit-demodata --contact-sheet out/contact-sheet.png

# A demo map made by the editor's own brush and unit rules, through kromedit-cli.
out=out
cli=(./build/kromedit-cli --data build --seed 5)
"${cli[@]}" new 64 "$out/demo-map.vv4"
"${cli[@]}" edit "$out/demo-map.vv4" "$out/demo-map.vv4" <tools/cli/demo-map.txt
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map.png"
"${cli[@]}" render "$out/demo-map.vv4" "$out/demo-map-oil.png" --oil
"${cli[@]}" render --minimap "$out/demo-map.vv4" "$out/demo-map-minimap.png"

echo "The demo data set is in build/data/; every tile and sprite of it is drawn in out/contact-sheet.png"
echo "A demo map of 64 x 64 cells is out/demo-map.vv4, drawn in out/demo-map.png (with its oil in"
echo "out/demo-map-oil.png, and its mini-map in out/demo-map-minimap.png)"
echo "Make your own with ./build/kromedit-cli --help"
