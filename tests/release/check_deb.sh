#!/usr/bin/env bash
# Runs scripts/package-deb.sh twice on this checkout, into two fresh build trees and output folders,
# the second time with another umask and time zone, and checks: the two packages and SHA256SUMS are
# the same bytes and SHA256SUMS matches; the control fields (name, the project's version, amd64,
# games, Depends on the libraries the programs link); the files it installs, their modes and owners;
# the programs name no path of the checkout and answer --version with the project's version;
# lintian reports no error and no warning; the desktop entry and the metainfo validate; the manual
# pages format without warnings.
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d /tmp/buzzel-deb.XXXXXX)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

package() {
  BUZZEL_DEB_BUILD="$work/build-$1" BUZZEL_DEB_DIST="$work/dist-$1" BUZZEL_DEB_JOBS=1 \
    bash "$repo/scripts/package-deb.sh" >"$work/package-$1.log" 2>&1 \
    || { cat "$work/package-$1.log" >&2; fail "package-deb.sh failed (build $1)"; }
}
package a
(umask 077 && TZ=JST-9 package b)

version=$(sed -n 's/^project(Buzzel VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
deb_name="buzzel_${version}_amd64.deb"
deb="$work/dist-a/$deb_name"
[ -f "$deb" ] || fail "no $deb_name: $(ls "$work/dist-a")"
cmp "$deb" "$work/dist-b/$deb_name" || fail "the two packages differ"
cmp "$work/dist-a/SHA256SUMS" "$work/dist-b/SHA256SUMS" || fail "SHA256SUMS differ"
(cd "$work/dist-a" && sha256sum --check --strict --quiet SHA256SUMS) || fail "SHA256SUMS does not match the package"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = buzzel ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), project $version"
[ "$(field Architecture)" = amd64 ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
for lib in libc6 libcairo2 libglib2.0-0 libgtk-4-1 libx11-6 libxext6 libxfixes3; do
  field Depends | tr ',' '\n' | grep -q "^ *$lib\( \|$\)" || fail "Depends lacks $lib: $(field Depends)"
done

# Exactly these files, owned by root, with these modes.
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | sort >"$work/contents"
{
  for f in games/buzzel games/buzzel-gui; do echo "-rwxr-xr-x root/root ./usr/$f"; done
  for f in share/applications/org.buzzel.Buzzel.desktop share/doc/buzzel/changelog.gz \
           share/doc/buzzel/copyright share/man/man6/buzzel.6.gz share/man/man6/buzzel-gui.6.gz \
           share/metainfo/org.buzzel.Buzzel.metainfo.xml \
           share/icons/hicolor/scalable/apps/org.buzzel.Buzzel.svg; do
    echo "-rw-r--r-- root/root ./usr/$f"
  done
  for n in 16 24 32 48 64 128 256; do
    echo "-rw-r--r-- root/root ./usr/share/icons/hicolor/${n}x${n}/apps/org.buzzel.Buzzel.png"
  done
} | sort >"$work/expected"
diff -u "$work/expected" "$work/contents" || fail "the package's files differ from those expected"

root="$work/root"
dpkg-deb --extract "$deb" "$root"
for program in buzzel buzzel-gui; do
  exe="$root/usr/games/$program"
  if grep -a -q -F -e "$repo" -e "$work" "$exe"; then fail "$program holds a path of the checkout or the build"; fi
  [ "$("$exe" --version)" = "$program $version" ] || fail "$program --version: $("$exe" --version)"
done
for n in 16 256; do
  identify -format '%w %h\n' "$root/usr/share/icons/hicolor/${n}x${n}/apps/org.buzzel.Buzzel.png" | grep -q "^$n $n$" \
    || fail "the ${n}x${n} icon is not $n pixels square"
done

lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 \
  || { cat "$work/lintian.txt" >&2; fail "lintian"; }
desktop-file-validate "$root/usr/share/applications/org.buzzel.Buzzel.desktop" || fail "desktop-file-validate"
grep -q '^Categories=Game;Amusement;$' "$root/usr/share/applications/org.buzzel.Buzzel.desktop" || fail "Categories"
grep -q '^Exec=/usr/games/buzzel --stop$' "$root/usr/share/applications/org.buzzel.Buzzel.desktop" \
  || fail "no Stop the flies action running buzzel --stop"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.buzzel.Buzzel.metainfo.xml" >"$work/appstream.txt" 2>&1 \
  || { cat "$work/appstream.txt" >&2; fail "appstreamcli validate"; }
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.buzzel.Buzzel.metainfo.xml" || fail "metainfo release"
for page in buzzel buzzel-gui; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$root/usr/share/man/man6/$page.6.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man page $page: $warnings"
done
echo "PASS deb: $deb_name, $(field Installed-Size) KiB installed, Depends: $(field Depends)"
