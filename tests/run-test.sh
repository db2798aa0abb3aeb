#!/usr/bin/env bash
# Runs one test binary in a fresh temporary working directory with HOME inside it.
#   run-test.sh plain|netns|veth N -- TEST [ARGS...]
set -u
here=$(cd "$(dirname "$0")" && pwd)
mode=$1; shift
launcher=()
case "$mode" in
    plain) ;;
    netns) launcher=("$here/netns-run.sh" netns) ;;
    veth) launcher=("$here/netns-run.sh" veth "$1"); shift ;;
esac
[ "${1:-}" = "--" ] && shift
work=$(mktemp -d "${TMPDIR:-/tmp}/lumotest.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8 TZ=Europe/Berlin
"${launcher[@]}" "$@"
