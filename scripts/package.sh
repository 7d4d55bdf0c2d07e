#!/usr/bin/env bash
# Installs the project as a user would: `cmake --install` into a scratch
# prefix, then the Debian package that cpack makes, installed with dpkg and
# removed again. Uses the build in build/ (or $VEMO_BUILD_DIR); builds it
# first when it is not there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${VEMO_BUILD_DIR:-$root/build}
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
[ -f "$dir/CMakeCache.txt" ] || VEMO_BUILD_DIR="$dir" "$root/scripts/build.sh" -DVEMO_BUILD_APP=ON
cmake --build "$dir" -j "$(nproc)"

echo "-- cmake --install into a scratch prefix"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$dir" --prefix "$prefix" >/dev/null
for f in bin/vemo-cli bin/vemo share/applications/vemo.desktop share/icons/hicolor/scalable/apps/vemo.svg \
         share/man/man1/vemo-cli.1; do
  [ -e "$prefix/$f" ] || { echo "missing after install: $f"; exit 1; }
done
"$prefix/bin/vemo-cli" --version

echo "-- the Debian package"
rm -f "$dir"/vemo_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/vemo_*.deb)
dpkg-deb --info "$deb" | sed -n 's/^ \(Package\|Version\|Depends\):/  \1:/p'
# dpkg installs it; apt-get brings whatever it depends on that a clean machine lacks.
$SUDO dpkg -i "$deb" >/dev/null || $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -f -y -qq >/dev/null
trap '$SUDO dpkg -r vemo >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
/usr/bin/vemo-cli --version
work=$(mktemp -d)
/usr/bin/vemo-cli sample -o "$work/sample.spf" --layers 5 --blank 1 --quiet
/usr/bin/vemo-cli info "$work/sample.spf" | head -n 3
rm -rf "$work"
man -w vemo-cli >/dev/null
ldd /usr/bin/vemo | grep -q "not found" && { echo "vemo: a library is missing"; exit 1; }
[ -f /usr/share/applications/vemo.desktop ]
echo "package: installed, ran and removed"
