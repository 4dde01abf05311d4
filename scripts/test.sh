#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds ORVA Author and runs every test.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build" Debug
export QT_QPA_PLATFORM=offscreen
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$ROOT/build"
ctest --parallel "$(nproc)" --output-on-failure
