#!/usr/bin/env bash
# Fails when a C++ file of the tree drifts from .clang-format, and names the files.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
drift=()
for f in "${files[@]}"; do
    if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
        drift+=("$f")
    fi
done
if [ ${#drift[@]} -ne 0 ]; then
    echo "These files drift from .clang-format (clang-format -i FILE mends them):"
    printf '  %s\n' "${drift[@]}"
    exit 1
fi
echo "formatting: ${#files[@]} files follow .clang-format"
