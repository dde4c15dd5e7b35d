#!/usr/bin/env bash
# Installs what users get from a staged dist folder (make build) under PREFIX (default /usr/local),
# below DESTDIR when it is set (for packaging):
#   PREFIX/bin/omnipack, PREFIX/lib/omnipack/win32/{installer.exe,lang/*.dll} (where omnipack finds
#   its default stub and language libraries), the man page omnipack(1) and the bash completion.
#
#   scripts/install.sh [DIST]      (default: dist/)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${1:-$root/dist}
prefix=${PREFIX:-/usr/local}
target="${DESTDIR:-}$prefix"
for file in "$dist/bin/omnipack" "$dist/win32/installer.exe"; do
  [ -f "$file" ] || { echo "install: $file is missing; build first (make build)" >&2; exit 1; }
done
install -D -m 0755 "$dist/bin/omnipack" "$target/bin/omnipack"
install -D -m 0644 "$dist/win32/installer.exe" "$target/lib/omnipack/win32/installer.exe"
install -d "$target/lib/omnipack/win32/lang"
install -m 0644 "$dist"/win32/lang/* "$target/lib/omnipack/win32/lang/"
install -D -m 0644 "$root/docs/omnipack.1" "$target/share/man/man1/omnipack.1"
install -D -m 0644 "$root/tools/omnipack/omnipack.bash-completion" \
  "$target/share/bash-completion/completions/omnipack"
echo "install: omnipack, its installer and language libraries, man page and completion in $target"
