#!/usr/bin/env bash
# Builds the Debian package kromedit_0.5.0_<arch>.deb into build-deb/package/ (or into the folder
# given as $1): a Release build of the programs with Debian's hardening flags, packed by CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --package
tree=${1:-build-deb}
jobs=${KROMEDIT_JOBS:-$(nproc)}

# The flags dpkg-buildpackage would give (fortify, stack protector, relro and bindnow).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DKROMEDIT_TESTS=OFF -DKROMEDIT_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$tree" -j"$jobs"
(cd "$tree" && cpack -G DEB >/dev/null)
deb=$(ls "$tree"/package/kromedit_*.deb)
echo "The package is $deb; install it with: sudo apt install ./$deb"
