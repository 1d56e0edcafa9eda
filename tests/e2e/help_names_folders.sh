#!/usr/bin/env bash
# The game's help names the settings that a second instance beside a running one needs: its own storage and caches.
# Usage: help_names_folders.sh DOZUZEZO
set -euo pipefail
help=$("$1" --help)
for setting in folders.storage folders.caches; do
    grep -qF -- "--set $setting=" <<<"$help" || {
        echo "dozuzezo --help does not name --set $setting=" >&2
        exit 1
    }
done
