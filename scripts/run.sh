#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds ORVA Author (Release) and starts it,
# with a book to open when one is given.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build "$ROOT/build-release" Release
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$ROOT/build-release/ORVAAuthor" "$@"
