#!/usr/bin/env bash
# The install tree as a desktop sees it, checked with the desktop's own tools:
#   desktop_files.sh BUILD_DIR BUILD_TYPE
# Installs into a fresh prefix, then checks the layout,
# that nothing points back into the build, the desktop entry, the AppStream
# file, the manual pages, and that the MIME and application databases built
# from the prefix give .kmd files their type, icon and program.
set -euo pipefail
build=$(cd "$1" && pwd)
build_type=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# No blank in it: xdg-mime splits XDG_DATA_DIRS at blanks.
prefix=$work/prefix
"$here/install_into.sh" "$build" "$prefix"

# Exactly the files of the layout, and no other.
diff <(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) "$here/layout.txt" \
  || fail "the install tree differs from layout.txt (< installed, > expected)"
for program in Keymarsh KeymarshHelp kmtool kmupgrade; do
  [[ -x "$prefix/bin/$program" ]] || fail "$program is not executable"
done
# Nothing leads back into the build: no text file names it, no program looks
# for libraries there. A debug build's programs keep the build's file names
# for their assertions and sanitizer reports; a release build's do not.
if [[ "$build_type" == Release ]]; then
  grep -rlF "$build" "$prefix" && fail "the files above refer to the build folder"
else
  grep -rlIF "$build" "$prefix" && fail "the files above refer to the build folder"
fi
for program in "$prefix"/bin/*; do
  paths=$(readelf -d "$program" | grep -E 'R(UN)?PATH' || true)
  [[ -z "$paths" ]] || fail "$program searches $paths"
done
# Print and Page Setup are the program's own: it links Qt's print support
# and loads no code of its own at run time.
needed=$(readelf -d "$prefix/bin/Keymarsh")
grep -q 'NEEDED.*\[libQt6PrintSupport\.so' <<<"$needed" || fail "Keymarsh does not link Qt's print support"
imports=$(nm -D --undefined-only "$prefix/bin/Keymarsh")
# QLibrary by its mangled name ("8QLibrary"): QLibraryInfo, which finds Qt's
# translations, loads nothing.
grep -qE '\b(dlopen|dlsym)\b|(^|[^0-9])8QLibrary' <<<"$imports" && fail "Keymarsh loads code at run time"
# (Outputs are caught whole before they are searched: with pipefail, a grep -q
# that stops early would fail the writer.)
version=$("$prefix/bin/kmtool" --version) || fail "the installed kmtool does not run"
grep -qx 'kmtool [0-9.]*' <<<"$version" || fail "kmtool --version: $version"

# Each theme size is drawn at its size, from the one SVG of each picture.
for png in "$prefix"/share/icons/hicolor/*x*/*/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  kind=$(file -b "$png")
  grep -q "^PNG image data, ${size%x*} x ${size#*x}," <<<"$kind" || fail "$png is not ${size}: $kind"
done

entry="$prefix/share/applications/org.orlenbrook.Keymarsh.desktop"
help_entry="$prefix/share/applications/org.orlenbrook.KeymarshHelp.desktop"
for e in "$entry" "$help_entry"; do
  out=$(desktop-file-validate "$e" 2>&1) || fail "desktop-file-validate: $out"
  # Its one hint would file a password keeper under Settings or System.
  out=$(grep -vF 'hint: value item "Security" in key "Categories" in group "Desktop Entry" can be extended with another category among the following categories: Settings, or System' <<<"$out" || true)
  [[ -z "$out" ]] || fail "desktop-file-validate: $out"
done
# Found through PATH as desktop entries name programs; the file as one "@" argument.
grep -qx 'Exec=Keymarsh @%f' "$entry" || fail "Exec line: $(grep '^Exec' "$entry")"
grep -qx 'MimeType=application/x-keymarsh-document;application/x-keymarsh-sealed-document;' "$entry" || fail "no MimeType line"
grep -qx 'Categories=Utility;Security;Qt;' "$entry" || fail "Categories: $(grep '^Categories' "$entry")"
# A German desktop shows the German name and summary.
grep -qx 'Comment\[de\]=Passwörter in verschlossenen Dokumenten aufbewahren, nach Namen finden, kopieren' "$entry" \
  || fail "German comment: $(grep '^Comment' "$entry")"
grep -qx 'Name\[de\]=Keymarsh 2000 Hilfe' "$help_entry" || fail "German help name: $(grep '^Name' "$help_entry")"
# The help window's entry names it and gives its icon, out of the menus.
grep -qx 'Exec=KeymarshHelp' "$help_entry" || fail "help Exec line: $(grep '^Exec' "$help_entry")"
grep -qx 'NoDisplay=true' "$help_entry" || fail "the help entry shows in the menus"

metainfo="$prefix/share/metainfo/org.orlenbrook.keymarsh.metainfo.xml"
appstreamcli validate --pedantic --no-net "$metainfo" >"$work/appstream.log" 2>&1 \
  || fail "appstreamcli: $(cat "$work/appstream.log")"
grep -q '^[EWIP]:' "$work/appstream.log" && fail "appstreamcli: $(cat "$work/appstream.log")"
# The record's id is lower case; it names the desktop entry, whose name is the
# Wayland app id, as what a software centre launches.
grep -qx '  <id>org.orlenbrook.keymarsh</id>' "$metainfo" || fail "id: $(grep '<id>' "$metainfo")"
grep -qx '  <launchable type="desktop-id">org.orlenbrook.Keymarsh.desktop</launchable>' "$metainfo" \
  || fail "launchable: $(grep '<launchable' "$metainfo")"
for type in bugtracker help vcs-browser; do
  grep -q "<url type=\"$type\">https://" "$metainfo" || fail "no $type link"
done
grep -q '<release version="[^"]*" date="[^"]*">' "$metainfo" && grep -q '<p>The first release for Linux.</p>' "$metainfo" \
  || fail "the release has no notes"
# What a software centre shows beside the description.
grep -qx '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" || fail "no project licence"
grep -q '<url type="homepage">https://' "$metainfo" || fail "no home page"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
grep -qx '  <summary xml:lang="de">Passwörter in verschlossenen Dokumenten aufbewahren</summary>' "$metainfo" \
  || fail "no German summary"
# Each screenshot is one of the guide's pictures, installed under its name.
shots=$(grep -oP '<image>\K[^<]+' "$metainfo")
[[ -n "$shots" ]] || fail "no screenshots"
for url in $shots; do
  [[ "$url" == https://* ]] || fail "screenshot $url"
  name=$(basename "$url")
  cmp "$here/../../docs/guide/shots/$name" "$prefix/share/doc/keymarsh/screenshots/$name" || fail "screenshot $name"
done

for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") || fail "man $page"
  [[ -z "$warnings" ]] || fail "man --warnings $page: $warnings"
  grep -q '^NAME' "$work/page.txt" || fail "$page has no NAME section"
done

# The desktop's view of the prefix alone: its own data folders, nothing of the
# user's, and the programs on PATH as a package puts them.
export XDG_DATA_DIRS="$prefix/share" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_CONFIG_DIRS="$work/config-dirs" PATH="$prefix/bin:$PATH"
unset XDG_CURRENT_DESKTOP
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CONFIG_DIRS" "$work/docs"
update-mime-database "$prefix/share/mime" || fail "update-mime-database"
update-desktop-database "$prefix/share/applications" || fail "update-desktop-database"
grep -q '<comment>Keymarsh 2000 document</comment>' "$prefix/share/mime/application/x-keymarsh-document.xml" \
  || fail "the type has no comment"

for name in 'plain.kmd' 'with blanks.kmd' 'CAPITALS.KMD'; do
  cp "$here/../core/fixtures/three.kmd" "$work/docs/$name"
  info=$(gio info -a standard::content-type,standard::icon "$work/docs/$name")
  grep -q 'standard::content-type: application/x-keymarsh-document$' <<<"$info" || fail "$name: $info"
  grep -q 'standard::icon: application-x-keymarsh-document,' <<<"$info" || fail "$name: $info"
  # xdg-mime asks gio only inside a desktop session; a bare one sniffs the bytes.
  type=$(XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$work/docs/$name")
  [[ "$type" == application/x-keymarsh-document ]] || fail "xdg-mime query filetype $name: $type"
done
# A sealed document by its name, above another program's type of age files
# (weighed above the default, as some types are).
mkdir -p "$XDG_DATA_HOME/mime/packages"
cat >"$XDG_DATA_HOME/mime/packages/other-age.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-other-age"><comment>age file</comment><glob pattern="*.age" weight="60"/></mime-type>
</mime-info>
XML
update-mime-database "$XDG_DATA_HOME/mime" || fail "update-mime-database (age files)"
for name in 'three.kmd.age' 'CAPITALS.KMD.AGE'; do
  cp "$here/../core/fixtures/three.kmd.age" "$work/docs/$name"
  info=$(gio info -a standard::content-type,standard::icon "$work/docs/$name")
  grep -q 'standard::content-type: application/x-keymarsh-sealed-document$' <<<"$info" || fail "$name: $info"
  grep -q 'standard::icon: application-x-keymarsh-document,' <<<"$info" || fail "$name: $info"
done
grep -q '<comment>Keymarsh 2000 sealed document</comment>' \
  "$prefix/share/mime/application/x-keymarsh-sealed-document.xml" || fail "the sealed type has no comment"
sealedHandlers=$(LC_ALL=C.UTF-8 LANGUAGE= gio mime application/x-keymarsh-sealed-document)
grep -q '^Default application .*: org.orlenbrook.Keymarsh.desktop$' <<<"$sealedHandlers" \
  || fail "gio mime sealed: $sealedHandlers"
for other in notes.txt kmd.bak notes.age; do
  echo text >"$work/docs/$other"
  info=$(gio info -a standard::content-type "$work/docs/$other")
  grep -q keymarsh <<<"$info" && fail "$other taken for a document: $info"
done

default=$(xdg-mime query default application/x-keymarsh-document)
[[ "$default" == org.orlenbrook.Keymarsh.desktop ]] || fail "xdg-mime query default: '$default'"
# gio words its answer in the caller's language.
handlers=$(LC_ALL=C.UTF-8 LANGUAGE= gio mime application/x-keymarsh-document)
grep -q '^Default application .*: org.orlenbrook.Keymarsh.desktop$' <<<"$handlers" || fail "gio mime: $handlers"
echo "desktop files: ok"
