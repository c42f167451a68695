#!/usr/bin/env bash
# Builds the Linux programs and writes the Debian package dist/linux/buzzel_<version>_amd64.deb
# with SHA256SUMS beside it: buzzel and buzzel-gui in /usr/games, the desktop entry with its "Stop
# the flies" action, hicolor icons, AppStream metainfo, manual pages, copyright and changelog.
# Depends is computed from the programs by dpkg-shlibdeps. Two runs on one commit give the same
# bytes: the build is fresh, paths are mapped out of the programs, and every time is SOURCE_DATE_EPOCH.
#   BUZZEL_DEB_BUILD   build tree (default build/deb; emptied first)
#   BUZZEL_DEB_DIST    where the package and SHA256SUMS go (default dist/linux)
#   BUZZEL_DEB_JOBS    parallel compile jobs (default 2)
#   SOURCE_DATE_EPOCH  the time of every file and date (default: the date of packaging/changelog)
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
setup
build=${BUZZEL_DEB_BUILD:-build/deb}
dist=${BUZZEL_DEB_DIST:-dist/linux}
app_id=org.buzzel.Buzzel
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(dpkg-parsechangelog -l packaging/changelog -STimestamp)}

# Debian's hardening and reproducibility flags; the file prefix maps drop the paths of this checkout
# and of the build tree, which would otherwise reach the build IDs.
rm -rf "$build"
mkdir -p "$build"
build_path=$(cd "$build" && pwd)
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cxxflags+=" -ffile-prefix-map=$build_path=build -ffile-prefix-map=$repo=."
ldflags=$(dpkg-buildflags --get LDFLAGS)
configure_args=(-DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags")
build_dir=$build build_jobs=${BUZZEL_DEB_JOBS:-2} preset_build deb buzzel_linux buzzel_gtk_gui >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package-deb: no project version in $build/CMakeCache.txt" >&2; exit 1; }
changelog_version=$(dpkg-parsechangelog -l packaging/changelog -SVersion)
[ "$changelog_version" = "$version" ] || {
  echo "package-deb: packaging/changelog is at $changelog_version, the project at $version: add an entry" >&2; exit 1; }
date=$(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%d)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/root
fill() { sed -e "s/@VERSION@/$version/g" -e "s/@DATE@/$date/g" "$1"; }
install -d "$root/usr/games" "$root/usr/share/applications" "$root/usr/share/metainfo" \
  "$root/usr/share/man/man6" "$root/usr/share/doc/buzzel" "$root/usr/share/icons/hicolor" "$root/DEBIAN"
overlay_dir=$(dirname "$(find "$build" -name buzzel -type f -perm -u+x | head -n 1)")
for program in buzzel buzzel-gui; do
  install -m 0755 "$overlay_dir/$program" "$root/usr/games/$program"
  strip --remove-section=.comment --remove-section=.note "$root/usr/games/$program"
done
install -m 0644 "packaging/$app_id.desktop" "$root/usr/share/applications/"
fill "packaging/$app_id.metainfo.xml" >"$root/usr/share/metainfo/$app_id.metainfo.xml"
python3 -B packaging/make_linux_icons.py "$root/usr/share/icons/hicolor" "$app_id"
for page in buzzel.6 buzzel-gui.6; do
  fill "packaging/$page" | gzip -9n >"$root/usr/share/man/man6/$page.gz"
done
install -m 0644 packaging/copyright "$root/usr/share/doc/buzzel/copyright"
gzip -9n <packaging/changelog >"$root/usr/share/doc/buzzel/changelog.gz"
find "$root" -type d -exec chmod 0755 {} +
find "$root/usr/share" -type f -exec chmod 0644 {} +

# Depends from the libraries the programs link, as the archive names them.
mkdir -p "$stage/shlibs/debian"
printf 'Source: buzzel\n\nPackage: buzzel\nArchitecture: amd64\n' >"$stage/shlibs/debian/control"
depends=$(cd "$stage/shlibs" && dpkg-shlibdeps -O "$root/usr/games/buzzel" "$root/usr/games/buzzel-gui" \
          | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package-deb: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
installed_size=$(du -s -k --apparent-size "$root/usr" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@DEPENDS@/$depends/" -e "s/@INSTALLED_SIZE@/$installed_size/" \
  packaging/control.in >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$dist"
name="buzzel_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$dist/$name" >/dev/null
(cd "$dist" && sha256sum "$name") >"$dist/SHA256SUMS"
echo "packaged: $(cd "$dist" && pwd)/$name"
cat "$dist/SHA256SUMS"
