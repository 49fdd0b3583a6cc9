#!/usr/bin/env bash
# Installs the built tree into a temporary prefix and checks what a desktop
# and the installed program read from it: the desktop entry, the AppStream
# description, the thumbnailer entry, the MIME type, the icons, the manual
# page and the environment map the installed program finds under share/.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR GUI (GUI: 1 when the build has
# the desktop program, whose entry, description and icons are then checked)
# Exit status 77 (skipped) when a tool the checks need is missing; scripts/deps
# installs them.
set -euo pipefail
build=$1
source=$2
gui=$3

for tool in desktop-file-validate appstreamcli update-mime-database groff; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A prefix of our own: no caches are refreshed there.
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  echo "FAIL: cmake --install"
  exit 1
fi
grep -q "Refreshing" "$work/install.log" && fail "caches refreshed for a private prefix"

share=$prefix/share
for f in bin/krovane share/krovane/ref.rgb share/mime/packages/krovane.xml \
  share/thumbnailers/krovane.thumbnailer share/man/man1/krovane.1; do
  [[ -f $prefix/$f ]] || fail "$f not installed"
done
[[ -e $prefix/bin/ref.rgb ]] && fail "ref.rgb installed beside the program"
if [[ $gui != 1 ]]; then
  [[ -e $share/applications ]] && fail "a desktop entry without the desktop program"
else
  # The window program that krovane starts lives beside it.
  [[ -x $prefix/bin/krovane-window ]] || fail "bin/krovane-window not installed"
  # The desktop entry: valid, and with the keys a launcher and a file manager use.
  desktop=$share/applications/krovane.desktop
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
  for line in "TryExec=krovane" "Exec=krovane %f" "Icon=krovane" "MimeType=image/x-lwo;"; do
    grep -qxF "$line" "$desktop" || fail "krovane.desktop lacks '$line'"
  done
  grep -q '^Keywords=.' "$desktop" || fail "krovane.desktop has no Keywords"

  appstreamcli validate --no-net "$share/metainfo/io.github.krovane.Krovane.metainfo.xml" ||
    fail "appstreamcli validate"

  # Icons: a PNG of each size (width and height from the IHDR chunk) and an SVG.
  png_size() {
    local bytes
    read -r -a bytes < <(od -An -v -tu1 -j16 -N8 "$1")
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
  }
  for size in 16 32 48 64 128; do
    icon=$share/icons/hicolor/${size}x${size}/apps/krovane.png
    if [[ ! -f $icon ]]; then
      fail "no ${size}x${size} icon"
    elif [[ $(head -c8 "$icon" | od -An -tx1 | tr -d ' \n') != 89504e470d0a1a0a ]]; then
      fail "${size}x${size} icon is not a PNG"
    elif [[ $(png_size "$icon") != "${size}x${size}" ]]; then
      fail "${size}x${size} icon is $(png_size "$icon")"
    fi
  done
  grep -q '<svg[^>]*viewBox="0 0 32 32"' "$share/icons/hicolor/scalable/apps/krovane.svg" ||
    fail "scalable icon is not our SVG"
fi

# The thumbnailer entry: its group first, then exactly these keys.
thumbnailer=$share/thumbnailers/krovane.thumbnailer
[[ $(head -n1 "$thumbnailer") == "[Thumbnailer Entry]" ]] || fail "thumbnailer group"
expected=$'Exec=krovane --thumbnail %s %i %o\nMimeType=image/x-lwo;\nTryExec=krovane'
[[ $(grep -v '^\[' "$thumbnailer" | sort) == "$expected" ]] ||
  fail "thumbnailer keys: $(cat "$thumbnailer")"

# The MIME package is accepted and gives the glob and the content test.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/krovane.xml" "$work/mime/packages/"
# (With the directory in XDG_DATA_DIRS the tool has nothing to say but errors.)
if XDG_DATA_DIRS=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 &&
  ! [[ -s $work/mime.log ]]; then
  grep -qx "image/x-lwo" "$work/mime/types" || fail "image/x-lwo not in the MIME types"
  grep -q ":image/x-lwo:\*\.lwo" "$work/mime/globs2" || fail "*.lwo not in the MIME globs"
  for type in LWOB LWO2 LWO3; do
    grep -aq "$type" "$work/mime/magic" || fail "$type not in the MIME magic"
  done
  # Files without the name: the content test alone decides.
  if command -v gio >/dev/null; then
    printf 'FORM\0\0\0\4LWO2' >"$work/lwo2"
    printf 'FORM\0\0\0\4LWO3' >"$work/lwo3"
    printf 'FORM\0\0\0\4ILBM' >"$work/ilbm"
    cp "$source/samples/knot.lwo" "$work/lwob"
    for file in lwob:image/x-lwo lwo2:image/x-lwo lwo3:image/x-lwo ilbm:other; do
      type=$(XDG_DATA_HOME=$work XDG_DATA_DIRS=$work \
        gio info -a standard::content-type "$work/${file%%:*}" | sed -n 's/.*content-type: //p')
      if [[ ${file#*:} == other ]]; then
        [[ $type == image/x-lwo ]] && fail "${file%%:*} taken for image/x-lwo"
      else
        [[ $type == "${file#*:}" ]] || fail "${file%%:*} taken for '$type'"
      fi
    done
  else
    echo "note: gio is not installed; the content test is not tried on files"
  fi
else
  cat "$work/mime.log"
  fail "update-mime-database"
fi

# The manual page renders without a single warning.
groff -man -Tutf8 -ww -z "$share/man/man1/krovane.1" 2>"$work/man.log" || fail "groff"
[[ -s $work/man.log ]] && fail "groff warnings: $(cat "$work/man.log")"

# The installed program finds share/krovane/ref.rgb (a missing one would be
# reported on standard error) and draws what the build tree's program draws.
options=(--envmap --size 96x72 --turn "20,30" "$source/samples/knot.lwo")
"$build/app/krovane" --render "$work/built.png" "${options[@]}" 2>"$work/built.err" ||
  fail "build tree's --render"
(cd "$work" && "$prefix/bin/krovane" --render "$work/installed.png" "${options[@]}") \
  2>"$work/installed.err" || fail "installed --render"
[[ -s $work/built.err ]] && fail "build tree's --render said: $(cat "$work/built.err")"
[[ -s $work/installed.err ]] && fail "installed --render said: $(cat "$work/installed.err")"
cmp -s "$work/built.png" "$work/installed.png" || fail "installed program draws another picture"

# A staged install (DESTDIR, as packagers do) for the system prefix goes
# under the stage and leaves the system's caches alone.
if DESTDIR=$work/stage cmake --install "$build" --prefix /usr >"$work/stage.log" 2>&1; then
  [[ -f $work/stage/usr/share/krovane/ref.rgb ]] || fail "DESTDIR install misplaced"
  grep -q "Refreshing" "$work/stage.log" && fail "caches refreshed for a DESTDIR install"
else
  cat "$work/stage.log"
  fail "DESTDIR install"
fi

if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "install: all checks passed"
