#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts the office.
set -eu
cd "$(dirname "$0")"
scripts/setup.sh
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMO_BUILD_TESTS=OFF >/dev/null
# Files added by a merge can be older than the last moc scan: have moc look again.
find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$build" -j "$(nproc)"
if [ -x "$build/VararazavIzida" ]; then
    cd "$build" && exec ./VararazavIzida "$@"
fi
echo "Built, but the program VararazavIzida is missing from $build." >&2
exit 1
