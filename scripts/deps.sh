#!/usr/bin/env bash
# Installs the Debian packages that are missing: those the programs need to build, and with
# --test also those of the test command (test frameworks, clang for the fuzz targets, the
# formatter, the JSON reader of the tool's tests, the virtual display, window manager and X input
# of the end-to-end test); --desktop gives only the virtual display, X input and screenshots that
# the run command uses where there is no display; --package the programs' packages and what makes
# and checks the Debian package. The README's "Packages" section lists every one: keep it beside
# a change here.
set -euo pipefail

# The editor draws its texts with the first font fontconfig finds: a minimal system has none.
packages=(cmake make g++ zlib1g-dev qt6-base-dev fonts-dejavu-core)
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format
    nlohmann-json3-dev desktop-file-utils shared-mime-info xvfb openbox xdotool x11-utils imagemagick python3)
desktop_packages=(xvfb xdotool x11-utils imagemagick)
package_packages=(dpkg-dev file lintian appstream groff-base)
test_packages+=("${package_packages[@]}")
if [ "${1:-}" = "--test" ]; then
    packages+=("${test_packages[@]}")
elif [ "${1:-}" = "--package" ]; then
    packages+=("${package_packages[@]}")
elif [ "${1:-}" = "--desktop" ]; then
    packages=("${desktop_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
