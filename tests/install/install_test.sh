#!/usr/bin/env bash
# The installed program, as a user gets it: `cmake --install` into a fresh prefix, then the files
# in their places, the program's answers on the terminal, the desktop entry and the metainfo as the
# desktop's validators see them, a start from the desktop entry as a new user under X, the
# Debian package's contents and dependencies, and the package installed and removed by dpkg.
#
# install_test.sh CASE, with BUILD_DIR, SOURCE_DIR, PREFIX, VERSION and APP_ID in the environment
# (tests/CMakeLists.txt). Exit status 0 passes, 77 skips, anything else fails.
set -uo pipefail

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...: the command must succeed
  local what=$1
  shift
  "$@" || fail "$what"
}
finish() {
  [ "$failures" -eq 0 ] && echo "passed" && exit 0
  echo "$failures check(s) failed" >&2
  exit 1
}

# Width and height of a PNG file, from its IHDR chunk.
png_size() {
  local hex
  hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
  echo "$((16#${hex:0:8}))x$((16#${hex:8:8}))"
}

# The files a complete installation holds, relative to its prefix.
expected_files() {
  cat <<EOF
bin/kalvora
share/applications/$APP_ID.desktop
share/icons/hicolor/128x128/apps/$APP_ID.png
share/icons/hicolor/16x16/apps/$APP_ID.png
share/icons/hicolor/32x32/apps/$APP_ID.png
share/icons/hicolor/48x48/apps/$APP_ID.png
share/icons/hicolor/64x64/apps/$APP_ID.png
share/icons/hicolor/scalable/apps/$APP_ID.svg
share/kalvora/kalvora.htc
share/kalvora/voicbeep.wav
share/doc/kalvora/changelog.gz
share/doc/kalvora/copyright
share/man/man1/kalvora.1.gz
share/metainfo/$APP_ID.metainfo.xml
EOF
}

case_install() {
  rm -rf "$PREFIX"
  cmake --install "$BUILD_DIR" --prefix "$PREFIX" >/dev/null || { echo "cmake --install failed" >&2; exit 1; }
  echo "installed into $PREFIX"
}

case_cleanup() {
  rm -rf "$PREFIX"
}

case_files() {
  local listed
  listed=$(cd "$PREFIX" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  check "the installed files are exactly the expected ones:
$(diff <(expected_files | LC_ALL=C sort) <(echo "$listed"))" [ "$listed" = "$(expected_files | LC_ALL=C sort)" ]
  check "the program is executable" [ -x "$PREFIX/bin/kalvora" ]
  for data in kalvora.htc voicbeep.wav; do
    check "share/kalvora/$data is the source's" cmp -s "$SOURCE_DIR/res/device/$data" "$PREFIX/share/kalvora/$data"
  done
  for size in 16 32 48 64 128; do
    local icon="$PREFIX/share/icons/hicolor/${size}x${size}/apps/$APP_ID.png"
    [ -f "$icon" ] && check "the ${size}x${size} icon is ${size}x${size}, not $(png_size "$icon")" \
      [ "$(png_size "$icon")" = "${size}x${size}" ]
  done
  check "the scalable icon is an SVG picture" grep -q "<svg " "$PREFIX/share/icons/hicolor/scalable/apps/$APP_ID.svg"
  finish
}

# One run of the installed program with no desktop at all: status, standard output, error output.
run_program() {
  local home=$1
  shift
  env -i PATH=/usr/bin:/bin HOME="$home" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$PREFIX/bin/kalvora" "$@" \
    >"$home/out" 2>"$home/err"
  echo $?
}

case_options() {
  local home
  home=$(mktemp -d)
  # arguments | exit status | standard output (extended regex; empty: nothing) | error output
  local cases=(
    "--help|0|^Usage: kalvora \[OPTION\]|"
    "-h|0|^Usage: kalvora \[OPTION\]|"
    "--version|0|^kalvora $VERSION\$|"
    "--bogus|2||^kalvora: unknown option '--bogus'"
    "--bogus=3|2||^kalvora: unknown option '--bogus'"
    "stray|2||^kalvora: unexpected argument 'stray'"
    "--zoom|2||^kalvora: option '--zoom' needs a value"
    "--zoom=0|2||^kalvora: bad value for --zoom: '0'"
    "--screen=640|2||^kalvora: bad value for --screen: '640'"
    "--version=2|2||^kalvora: option '--version' takes no value"
    "--report|2||^kalvora: option '--report' needs a value"
    "--help --bogus|0|^Usage: kalvora|"
    "--bogus --help|2||unknown option '--bogus'"
  )
  for c in "${cases[@]}"; do
    IFS='|' read -r args status out err <<<"$c"
    local -a words
    read -r -a words <<<"$args"
    local got
    got=$(run_program "$home" "${words[@]}")
    check "kalvora $args: exit status $got, expected $status" [ "$got" = "$status" ]
    if [ -n "$out" ]; then
      check "kalvora $args: standard output $(head -c 200 "$home/out")" grep -Eq "$out" "$home/out"
    else
      check "kalvora $args: nothing on the standard output" [ ! -s "$home/out" ]
    fi
    if [ -n "$err" ]; then
      check "kalvora $args: error output $(head -c 200 "$home/err")" grep -Eq "$err" "$home/err"
      check "kalvora $args: the error points at --help" grep -q "Try 'kalvora --help'" "$home/err"
    else
      check "kalvora $args: nothing on the error output: $(head -c 200 "$home/err")" [ ! -s "$home/err" ]
    fi
  done
  run_program "$home" --help >/dev/null
  for option in --screen= --zoom= --screenshot= --screenshot-delay= --quit-after-screenshot --report= --help --version; do
    check "the help names $option" grep -q -- "$option" "$home/out"
  done
  # The help cannot be written: a failure, said on the error output.
  env -i PATH=/usr/bin:/bin HOME="$home" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$PREFIX/bin/kalvora" --help \
    >/dev/full 2>"$home/err"
  local full=$?
  check "kalvora --help >/dev/full: exit status $full, expected 1" [ "$full" = 1 ]
  check "kalvora --help >/dev/full says so" grep -q "could not write" "$home/err"
  # Answering on the terminal touches no folder of the user's.
  local made
  made=$(find "$home" -mindepth 1 -not -name out -not -name err)
  check "no folder made in the home folder: $made" [ -z "$made" ]
  # A report with no race in the journal: a failure, said, and no file.
  local status
  status=$(run_program "$home" --report="$home/race.html")
  check "kalvora --report with no race: exit status $status, expected 1" [ "$status" = 1 ]
  check "kalvora --report with no race says so" grep -q "holds no race" "$home/err"
  check "kalvora --report with no race writes no file" [ ! -e "$home/race.html" ]
  rm -rf "$home"
  finish
}

case_desktop_entry() {
  local entry="$PREFIX/share/applications/$APP_ID.desktop"
  local said
  said=$(desktop-file-validate "$entry" 2>&1)
  check "desktop-file-validate accepts the entry" [ $? -eq 0 ]
  check "desktop-file-validate has nothing to say, not even a hint: $said" [ -z "$said" ]
  local exec icon
  exec=$(sed -n 's/^Exec=//p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  check "the entry's command ($exec) is the installed program" [ -x "$PREFIX/bin/${exec%% *}" ]
  check "the entry's icon ($icon) is installed" [ -f "$PREFIX/share/icons/hicolor/32x32/apps/$icon.png" ]
  finish
}

case_metainfo() {
  local meta="$PREFIX/share/metainfo/$APP_ID.metainfo.xml"
  check "appstreamcli accepts the metainfo" appstreamcli validate --no-net --pedantic "$meta"
  check "the metainfo's id is the application's" grep -q "<id>$APP_ID</id>" "$meta"
  check "the metainfo launches the installed desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$meta"
  check "the metainfo has a release entry for $VERSION" grep -Eq "<release version=\"$VERSION\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$meta"
  finish
}

# How roff writes a text: every hyphen escaped.
roff() {
  echo "${1//-/\\-}"
}

case_manual() {
  local page
  page=$(mktemp)
  trap 'rm -f "$page"' EXIT
  check "the manual page is compressed" gzip -t "$PREFIX/share/man/man1/kalvora.1.gz"
  gzip -dc "$PREFIX/share/man/man1/kalvora.1.gz" >"$page"
  local warnings
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
  check "the manual page formats without warnings: $warnings" [ -z "$warnings" ]
  check "the manual page carries the version" grep -q "kalvora $VERSION" "$page"
  for option in --screen= --zoom= --screenshot= --screenshot-delay= --quit-after-screenshot --report= --help --version; do
    check "the manual documents $option" grep -qF -- "$(roff "$option")" "$page"
  done
  # Every environment variable the code reads is in the manual's ENVIRONMENT section.
  local environment names
  environment=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$page")
  names=$(grep -rhoE 'getenv\("[A-Z_]+"\)' "$SOURCE_DIR/platform" "$SOURCE_DIR/app" "$SOURCE_DIR/stopwatch" \
    "$SOURCE_DIR/store" "$SOURCE_DIR/output" | sed -E 's/.*"(.*)".*/\1/' | sort -u)
  check "the code reads environment variables" [ -n "$names" ]
  for name in $names KALVORA_WINDOWS_DIR; do
    check "the manual's ENVIRONMENT documents $name" grep -qw "$name" <<<"$environment"
  done
  # shellcheck disable=SC2088 # the manual writes the home folder as a tilde
  for file in registry.db journal.db kalvora.htc voicbeep.wav '~/Documents/' '~/.local/share/kalvora/'; do
    check "the manual names $file" grep -qF -- "$(roff "$file")" "$page"
  done
  finish
}

# As a new user would: a home of nothing but what the desktop gives, the installed prefix (moved,
# so nothing can come from where it was built), the desktop entry's command run under X.
case_desktop_start() {
  local display=${KALVORA_TEST_DISPLAY:-}
  if [ -z "$display" ]; then
    echo "no X server for the start from the desktop entry (scripts/test.sh starts one)"
    exit 77
  fi
  local home
  home=$(mktemp -d /tmp/kalvora-new-user-XXXXXX)
  local pid=
  trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$home"' EXIT
  cp -a "$PREFIX" "$home/prefix"
  echo "<!-- the installed copy -->" >>"$home/prefix/share/kalvora/kalvora.htc"
  # The desktop's opener, as a stand-in that records the page it is asked to show.
  mkdir -p "$home/bin"
  cat >"$home/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s' "\$1" > "$home/opened"
EOF
  chmod +x "$home/bin/xdg-open"

  local entry="$home/prefix/share/applications/$APP_ID.desktop"
  local exec
  exec=$(sed -n 's/^Exec=//p' "$entry" | sed -E 's/ ?%[fFuUdDnNickvm]//g')
  local -a command
  read -r -a command <<<"$exec"
  (
    cd "$home" || exit 1
    exec env -i DISPLAY="$display" HOME="$home" PATH="$home/bin:$home/prefix/bin:/usr/bin:/bin" \
      XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
      XDG_RUNTIME_DIR="$home/.runtime" SDL_AUDIODRIVER=dummy LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
      "${command[@]}" >"$home/stdout" 2>"$home/stderr"
  ) &
  pid=$!
  local window=
  for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --pid "$pid" --name '^kalvora$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "the program's window did not appear: $(cat "$home/stderr")"
    finish
  fi
  # Docks tie the window to its launcher by the window's class.
  local class wanted
  class=$(DISPLAY=$display xprop -id "$window" WM_CLASS 2>/dev/null | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
  wanted=$(sed -n 's/^StartupWMClass=//p' "$entry")
  check "the desktop entry's StartupWMClass '$wanted' is the window's class '$class'" \
    test -n "$class" -a "$class" = "$wanted"
  local x y width
  eval "$(DISPLAY=$display xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH)=' |
    sed 's/^X=/x=/; s/^Y=/y=/; s/^WIDTH=/width=/')"
  local zoom=$((width / 640))
  xdo() { DISPLAY=$display xdotool "$@" 2>/dev/null; sleep 0.4; }
  at() { echo $((x + $1 * zoom)) $((y + $2 * zoom)); }
  sleep 0.8
  # The timer-count question first; then the command bar's help button (device pixels 562..585).
  # shellcheck disable=SC2046
  xdo mousemove $(at 320 240)
  xdo key --delay 60 2 Return
  # shellcheck disable=SC2046
  xdo mousemove $(at 573 13) click 1
  for _ in $(seq 30); do
    [ -s "$home/opened" ] && break
    sleep 0.1
  done
  local page="$home/.local/share/kalvora/help/kalvora.html"
  check "the help button opened the help page: $(cat "$home/opened" 2>/dev/null)" \
    [ "$(cat "$home/opened" 2>/dev/null)" = "$page" ]
  check "the page opened is the installed help page" grep -q "the installed copy" "$page"
  # F12: the program's own screenshot, into the new user's documents folder.
  xdo key F12
  local shot="$home/Documents/kalvora-screenshot-1.png"
  for _ in $(seq 30); do
    [ -s "$shot" ] && break
    sleep 0.1
  done
  check "F12 wrote a screenshot into ~/Documents" [ -s "$shot" ]
  if [ -s "$shot" ]; then
    mkdir -p "$BUILD_DIR/tests/screenshots"
    cp "$shot" "$BUILD_DIR/tests/screenshots/installed-start.png"
  fi
  # The close button (device pixels 615..638) ends the program through its exit steps.
  # shellcheck disable=SC2046
  xdo mousemove $(at 626 13) click 1
  local status=
  for _ in $(seq 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=
      break
    fi
    sleep 0.1
  done
  check "the program ended with status 0 (status: ${status:-still running}); errors: $(cat "$home/stderr")" \
    [ "$status" = 0 ]
  check "the new user's registry was made in ~/.local/share/kalvora" [ -s "$home/.local/share/kalvora/registry.db" ]
  finish
}

# Builds the Debian package into the folder $1 and prints its file's name; a failure fails the case.
build_package() {
  if ! cpack --config "$BUILD_DIR/CPackConfig.cmake" -G DEB -B "$1" >"$1/log" 2>&1; then
    cat "$1/log" >&2
    fail "cpack -G DEB"
    finish
  fi
  ls "$1"/*.deb
}

case_package() {
  local out
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  local deb
  deb=$(build_package "$out") || exit 1
  check "the package is kalvora_${VERSION}_<arch>.deb: $deb" [ -f "$deb" ] && [[ "$(basename "$deb")" == kalvora_"$VERSION"_*.deb ]]
  local contents
  contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort)
  check "the package holds the installed files:
$(diff <(expected_files | LC_ALL=C sort) <(echo "$contents"))" [ "$contents" = "$(expected_files | LC_ALL=C sort)" ]
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libpng16-16 libfontconfig1 libsqlite3-0; do
    check "the package depends on $library: $depends" grep -q "$library" <<<"$depends"
  done
  # Its pictures are PNGs read with libpng: an image library of many formats would be loaded at every start.
  check "the package does not depend on SDL2_image: $depends" bash -c "! grep -q libsdl2-image <<<'$depends'"
  check "the package depends on a font the device's families are served by: $depends" \
    grep -q "fonts-liberation2 | fonts-dejavu-core" <<<"$depends"
  check "the package depends on the desktop's opener: $depends" grep -q "xdg-utils" <<<"$depends"
  check "the package has a version" [ "$(dpkg-deb -f "$deb" Version)" = "$VERSION" ]
  finish
}

# What lintian, the distributions' package checker, finds in the package with all its pedantic and
# informational tags: nothing. Skipped where lintian is missing (scripts/install-deps.sh installs it).
case_package_lint() {
  if ! command -v lintian >/dev/null; then
    echo "skipped: lintian is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
  if [ "${SANITIZED:-0}" = 1 ]; then
    echo "skipped: a sanitizer build is no release; its program is not hardened as a package's is"
    exit 77
  fi
  local out
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  local deb
  deb=$(build_package "$out") || exit 1
  local found
  found=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges')
  check "lintian finds nothing in the package:
$found" [ -z "$found" ]
  check "the package's maintainer has a contact address: $(dpkg-deb -f "$deb" Maintainer)" \
    grep -Eq '^[^<>]+ <[^@<>]+@[^@<>]+>$' <<<"$(dpkg-deb -f "$deb" Maintainer)"
  local copyright
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/kalvora/copyright)
  check "the copyright file holds the licence's terms" \
    grep -qF "$(sed -n 's/^Permission is hereby granted, /Permission is hereby granted, /p' "$SOURCE_DIR/LICENSE")" \
    <<<"$copyright"
  finish
}

# The package installed by dpkg into a throwaway root of its own (its own package database), never
# the machine's: dpkg -i puts every file in place and the program answers from there; dpkg -r takes
# every file and folder away again, and dpkg -P leaves no trace in that database. The machine's own
# database and /usr stay as they were. The dependencies are checked against this machine's packages
# instead, as the root has none.
case_package_install() {
  local out status
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  local deb
  deb=$(build_package "$out") || exit 1
  local root="$out/root" before
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  before=$(md5sum /var/lib/dpkg/status 2>/dev/null)
  local -a in_root=(dpkg --root="$root" --force-not-root --force-depends --log=/dev/null)
  dpkg_log="$out/dpkg.log"

  "${in_root[@]}" -i "$deb" >"$dpkg_log" 2>&1
  status=$?
  check "dpkg -i installs the package into the root: $(cat "$dpkg_log")" [ "$status" -eq 0 ]
  check "dpkg knows the package as installed there" \
    [ "$(dpkg-query --root="$root" -W -f='${Status} ${Version}' kalvora)" = "install ok installed $VERSION" ]
  local listed
  listed=$(dpkg-query --root="$root" -L kalvora)
  while read -r file; do
    check "dpkg -L lists /usr/$file" grep -qxF "/usr/$file" <<<"$listed"
    check "/usr/$file is in place in the root" [ -f "$root/usr/$file" ]
  done < <(expected_files)
  local home="$out/home"
  mkdir "$home"
  local version
  version=$(env -i PATH=/usr/bin:/bin HOME="$home" LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$root/usr/bin/kalvora" --version 2>&1)
  check "the installed kalvora --version answers: $version" [ "$version" = "kalvora $VERSION" ]
  # It opens SQLite and fontconfig itself when it first needs them: they cost nothing before its window shows.
  local needed
  needed=$(readelf -d "$root/usr/bin/kalvora" | grep NEEDED)
  check "the installed kalvora loads neither SQLite nor fontconfig at its start: $needed" \
    bash -c "! grep -qE 'libsqlite3|libfontconfig' <<<'$needed'"
  check "man finds the installed page: $(man -M "$root/usr/share/man" -aw kalvora 2>&1)" \
    grep -qx "$root/usr/share/man/man1/kalvora.1.gz" <(man -M "$root/usr/share/man" -aw kalvora 2>/dev/null)
  # Every dependency, or one of its alternatives, is a package of this machine.
  local depends alternative met
  depends=$(dpkg-deb -f "$deb" Depends)
  IFS=',' read -r -a needs <<<"$depends"
  for need in "${needs[@]}"; do
    met=
    IFS='|' read -r -a alternatives <<<"$need"
    for alternative in "${alternatives[@]}"; do
      alternative=$(sed -E 's/\(.*\)//; s/^ +//; s/ +$//' <<<"$alternative")
      dpkg-query -W -f='${Status}' "$alternative" 2>/dev/null | grep -q "install ok installed" && met=yes
    done
    check "the dependency '$need' is met on this machine" [ -n "$met" ]
  done

  "${in_root[@]}" -r kalvora >"$dpkg_log" 2>&1
  status=$?
  check "dpkg -r removes the package: $(cat "$dpkg_log")" [ "$status" -eq 0 ]
  local left
  left=$(find "$root" -mindepth 1 -not -path "$root/var/lib/dpkg*" -not -path "$root/var/lib" -not -path "$root/var")
  check "dpkg -r leaves nothing of the package behind: $left" [ -z "$left" ]
  "${in_root[@]}" -P kalvora >"$dpkg_log" 2>&1
  status=$?
  check "dpkg -P purges the package: $(cat "$dpkg_log")" [ "$status" -eq 0 ]
  check "dpkg no longer knows the package" bash -c "! dpkg-query --root='$root' -W kalvora >/dev/null 2>&1"
  check "dpkg keeps no record of the package: $(ls "$root"/var/lib/dpkg/info/kalvora.* 2>/dev/null)" \
    bash -c "! ls '$root'/var/lib/dpkg/info/kalvora.* >/dev/null 2>&1"
  check "the machine's own package database is as it was" [ "$(md5sum /var/lib/dpkg/status 2>/dev/null)" = "$before" ]
  check "nothing reached the machine's /usr" [ ! -e /usr/share/doc/kalvora ]
  finish
}

case "${1:-}" in
  install) case_install ;;
  cleanup) case_cleanup ;;
  files) case_files ;;
  options) case_options ;;
  desktop-entry) case_desktop_entry ;;
  metainfo) case_metainfo ;;
  manual) case_manual ;;
  desktop-start) case_desktop_start ;;
  package) case_package ;;
  package-install) case_package_install ;;
  package-lint) case_package_lint ;;
  *)
    echo "usage: $0 install|cleanup|files|options|desktop-entry|metainfo|manual|desktop-start|package|package-install|package-lint" >&2
    exit 2
    ;;
esac
