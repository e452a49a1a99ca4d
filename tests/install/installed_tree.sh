#!/bin/sh
# usage: installed_tree.sh CMAKE BUILD-DIR
set -eu
cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "installed tree: $*" >&2
  exit 1
}

"$cmake" --install "$build" --prefix "$work/first" >"$work/install.log" || fail "cmake --install failed"
# Moved after installing: nothing may point back to the prefix it was installed to, or to the build.
mv "$work/first" "$work/prefix"
prefix="$work/prefix"
for f in bin/tarn bin/tarn-tncsim share/tarn/station/SYSTEM/initTAPR.tnc share/tarn/station/MAPLIST.USA \
  share/tarn/demo/CFIG68c.TRN share/tarn/demo/DEMO.CAP share/man/man1/tarn.1 share/applications/tarn.desktop; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share/tarn/station/CFIG68c.TRN" ] || fail "the shipped station holds a configuration"

version=$("$prefix/bin/tarn" --version) || fail "--version failed"
[ "$version" = "tarn 7.b" ] || fail "--version printed '$version'"

home="$work/home"
mkdir "$home"
cd "$home"
env -u XDG_DATA_HOME HOME="$home" "$prefix/bin/tarn" --headless --com1 none --clock 2026-12-20T14:32:00 \
  --run-for 10 --text "$work/screen.txt" 2>"$work/stderr.txt" || fail "tarn failed: $(cat "$work/stderr.txt")"
station="$home/.local/share/tarn"
[ -f "$station/MAPLIST.USA" ] && [ -f "$station/SYSTEM/initTAPR.tnc" ] || fail "no station directory made in $station"
[ -d "$station/HSTS" ] && [ -d "$station/LOGS" ] || fail "no HSTS and LOGS folders in $station"
grep -q "Enter your radio CALLSIGN ?" "$work/screen.txt" || fail "no first-time questions: $(cat "$work/screen.txt")"
echo "installed tree in a moved prefix: found its data, asked the first-time questions"
