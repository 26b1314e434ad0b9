#!/usr/bin/env bash
# Installs the dependencies, builds Trimvane and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/src/app/trimvane "$@"
