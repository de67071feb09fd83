#!/usr/bin/env bash
# The Debian package as Debian checks it: made by the package command, read by lintian and by the
# AppStream and desktop-entry validators, its contents against the list of what it must hold, and
# its programs run from a scratch root where dpkg unpacked it.
# Usage: PackageTest.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1
work=$2

for tool in dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIPPED: $tool is missing; scripts/deps.sh --test installs what this test needs"
        exit 77
    fi
done

fail() {
    echo "FAILED: $*"
    exit 1
}

rm -rf "$work"
mkdir -p "$work"
if ! bash "$src/scripts/package.sh" "$work/tree" >"$work/package.log" 2>&1; then
    tail -n 40 "$work/package.log"
    fail "the package command"
fi
debs=("$work"/tree/package/kromedit_0.5.0_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no kromedit_0.5.0_<arch>.deb in $work/tree/package"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Lintian: no error and no warning that the package's overrides do not answer with a reason.
status=0
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ "$status" -eq 0 ] || fail "lintian"

# The contents: exactly these files, so that nothing of the build tree slips in.
expected=(
    usr/bin/kromedit
    usr/bin/kromedit-cli
    usr/bin/kromedit-demodata
    usr/share/applications/kromedit.desktop
    usr/share/bash-completion/completions/kromedit-cli
    usr/share/doc/kromedit/changelog.gz
    usr/share/doc/kromedit/copyright
    usr/share/man/man1/kromedit.1.gz
    usr/share/man/man1/kromedit-cli.1.gz
    usr/share/man/man1/kromedit-demodata.1.gz
    usr/share/kromedit/data/maindat.krm
    usr/share/kromedit/data/rezdat.krm
    usr/share/kromedit/data/snddat.krm
    usr/share/kromedit/data/strdat.krm
    usr/share/metainfo/kromedit.metainfo.xml
    usr/share/mime/packages/kromedit.xml
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/kromedit.png")
done
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort >"$work/contents.txt"
printf '%s\n' "${expected[@]}" | sort >"$work/expected.txt"
if ! diff -u "$work/expected.txt" "$work/contents.txt"; then
    fail "the package's files differ from the list above (- missing, + unexpected)"
fi

root=$work/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kromedit.desktop" || fail "desktop-file-validate"
appstreamcli validate --strict --no-net "$root/usr/share/metainfo/kromedit.metainfo.xml" ||
    fail "appstreamcli validate --strict"

# The programs from the scratch root, in a folder without data/ or path.krm: they must find the
# data set at /usr/share/kromedit/data of the root, beside their own folder.
run=$work/run
mkdir -p "$run"
cd "$run"
export HOME=$run XDG_CONFIG_HOME=$run/config
"$root/usr/bin/kromedit-cli" --version || fail "kromedit-cli --version"
"$root/usr/bin/kromedit-cli" --seed 5 new 64 demo.vv4 || fail "kromedit-cli new"
"$root/usr/bin/kromedit-cli" edit demo.vv4 demo.vv4 <"$src/tools/cli/demo-map.txt" ||
    fail "kromedit-cli edit"
"$root/usr/bin/kromedit-cli" render demo.vv4 demo.png || fail "kromedit-cli render"
[ "$(head -c 8 demo.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "render wrote no PNG"
"$root/usr/bin/kromedit-demodata" "$run/data-copy" || fail "kromedit-demodata"
cmp "$run/data-copy/maindat.krm" "$root/usr/share/kromedit/data/maindat.krm" ||
    fail "the packaged data set is not the one kromedit-demodata makes"

# The editor to its main window on a virtual display.
source "$src/scripts/virtual-display.sh"
xvfb_pid=
editor=
cleanup() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
start_virtual_display 140
"$root/usr/bin/kromedit" "$run/demo.vv4" >"$work/editor.log" 2>&1 &
editor=$!
found=
for _ in $(seq 300); do
    if xdotool search --onlyvisible --name '^Kromhold Editor' >/dev/null 2>&1; then
        found=1
        break
    fi
    kill -0 "$editor" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$found" ]; then
    cat "$work/editor.log"
    fail "the packaged editor showed no main window within 30 seconds"
fi
echo "the packaged editor opened its main window"
