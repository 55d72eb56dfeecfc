#!/usr/bin/env bash
# Sets everything up, builds, and starts PlixConference with the embedded
# simulated meeting service. Arguments are passed to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build=${PLIX_BUILD_DIR:-$top/build}
exec "$build/bin/PlixConference" "$@"
