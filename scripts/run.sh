#!/usr/bin/env bash
# Installs what building and running need when it is missing, builds kalvora and starts it.
# Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake --preset default >/dev/null
cmake --build --preset default --target kalvora
exec build/kalvora "$@"
