#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds ORVA Author (Release) and starts it,
# with a book to open when one is given: scripts/run.sh [book.ovx]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
cmake -S "$ROOT" -B "$ROOT/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$ROOT/build-release" --target ORVAAuthor --parallel "$(nproc)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "ORVA Author needs a display: run it from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$ROOT/build-release/ORVAAuthor" "$@"
