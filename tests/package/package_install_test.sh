#!/usr/bin/env bash
# Builds the Debian package of the build tree BUILD, unpacks it with dpkg -x
# into a scratch root and runs the installed programs from there.
#   package_install_test.sh BUILD VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack"; }
deb="$work/out/ondrix40_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no package $deb"; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libqt6core6 libqt6widgets6 libqt6network6 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/bin/Ondrix-40 usr/bin/Ondrix-40_IO_FW_upgrade_tool usr/bin/ondrix40-cli usr/bin/ondrix40-sim \
            usr/share/ondrix40/pictures/Module_Front.gif usr/share/ondrix40/pictures/Module_MCU.gif \
            usr/share/ondrix40/pictures/Module_PWM.gif \
            usr/share/applications/ondrix40.desktop usr/share/applications/ondrix40-fw-upgrade.desktop \
            usr/share/icons/hicolor/scalable/apps/ondrix40.svg \
            usr/share/icons/hicolor/scalable/apps/ondrix40-fw-upgrade.svg \
            usr/share/doc/ondrix40/examples/demo_station.ini; do
  [ -f "$root/$file" ] || fail "package lacks /$file"
done
if grep -q "ONDRIX_MANPAGES:BOOL=ON" "$build/CMakeCache.txt"; then
  for program in Ondrix-40 Ondrix-40_IO_FW_upgrade_tool ondrix40-cli ondrix40-sim; do
    page="$root/usr/share/man/man1/$program.1.gz"
    [ -f "$page" ] || fail "package lacks the manual page of $program"
    zcat "$page" | grep -q -F '\-\-version' || fail "the manual page of $program holds no options"
  done
fi

# Every installed program prints the build's one version.
expected=$("$build/bin/ondrix40-cli" --version | sed 's/^ondrix40-cli //')
[[ "$expected" == "$version"* ]] || fail "the build's version '$expected' does not start with $version"
for program in Ondrix-40 Ondrix-40_IO_FW_upgrade_tool ondrix40-cli ondrix40-sim; do
  got=$("$root/usr/bin/$program" --version)
  [ "$got" = "$program $expected" ] || fail "$program --version printed '$got', not '$program $expected'"
done
"$root/usr/bin/ondrix40-sim" --help | grep -q -- "--station" || fail "ondrix40-sim --help"

# The installed window finds its pictures in /usr/share/ondrix40: no complaint on stderr.
"$root/usr/bin/Ondrix-40" --page EventLog --screenshot "$work/window.png" --screenshot-delay 0 \
  >"$work/window.log" 2>&1 || { cat "$work/window.log" >&2; fail "installed window run"; }
if grep -q "Picture files not found" "$work/window.log"; then cat "$work/window.log" >&2; fail "pictures"; fi
[ -s "$work/window.png" ] || fail "no picture of the installed window"
echo "package $(basename "$deb") installs and runs"
