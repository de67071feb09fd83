#!/usr/bin/env bash
# Fails when a commit of a branch about to land breaks the history's form: a merge commit, a
# subject of 72 characters or more, or a body not set off from its subject by an empty line.
# Usage: scripts/check-history.sh [RANGE]   (default main..HEAD, the commits a landing adds)
set -euo pipefail
cd "$(dirname "$0")/.."
range=${1:-main..HEAD}
bad=0
while read -r commit; do
    subject=$(git log -1 --format=%s "$commit")
    if [ "$(git rev-list --no-walk --count --merges "$commit")" -ne 0 ]; then
        echo "$commit is a merge: land by rebase (git rebase main), then git merge --ff-only"
        bad=1
    fi
    if [ "${#subject}" -ge 72 ]; then
        echo "$commit: subject of ${#subject} characters (under 72): $subject"
        bad=1
    fi
    if [ -n "$(git log -1 --format=%B "$commit" | sed -n 2p)" ]; then
        echo "$commit: the body must be set off from the subject by an empty line"
        bad=1
    fi
done < <(git rev-list "$range")
if [ "$bad" -ne 0 ]; then
    exit 1
fi
echo "history: $(git rev-list --count "$range") commits in $range keep the form"
