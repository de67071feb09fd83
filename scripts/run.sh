#!/usr/bin/env bash
# Builds kromedit with its own demo data set and shows what it makes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build >/dev/null
cmake --build build -j"$(nproc)"
mkdir -p out
./build/kromedit-demodata --contact-sheet out/contact-sheet.png
echo "The demo data set is in build/data/; every tile and sprite of it is drawn in out/contact-sheet.png"
