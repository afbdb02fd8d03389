# shellcheck shell=bash
# Checks of an installed tree, shared by the prefix and the package tests. Source it; then
# check_tree ROOT SOURCE checks the tree under ROOT (a prefix, or usr/ of an unpacked package)
# against the repository at SOURCE, printing one line per fault and counting them in $failures.

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The files an install puts in place, relative to the prefix; nothing else may be installed.
expected_files() {
  cat <<'EOF'
bin/vantrel
libexec/lumarind/vantrel-idle
share/applications/lumarind.desktop
share/doc/lumarind/changelog.Debian.gz
share/doc/lumarind/copyright
share/icons/hicolor/128x128/apps/lumarind.png
share/lumarind/autostart/vantrel-idle.desktop
share/icons/hicolor/16x16/apps/lumarind.png
share/icons/hicolor/256x256/apps/lumarind.png
share/icons/hicolor/32x32/apps/lumarind.png
share/icons/hicolor/48x48/apps/lumarind.png
share/icons/hicolor/64x64/apps/lumarind.png
share/icons/hicolor/scalable/apps/lumarind.svg
share/man/man1/vantrel.1.gz
share/metainfo/org.example.lumarind.metainfo.xml
share/xscreensaver/config/vantrel.xml
EOF
}

# Width and height of a PNG, from its IHDR chunk.
png_size() {
  local bytes
  read -r -a bytes < <(od -An -tu1 -j16 -N8 "$1")
  ((${#bytes[@]} == 8)) || return 1
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  awk -F= -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && $1 == key { sub(/^[^=]*=/, ""); print; exit }' "$1"
}

# Literal backslashes and backquotes in single quotes below are meant.
# shellcheck disable=SC1003,SC2016
check_tree() {
  local root=$1 source=$2
  local actual
  actual=$(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
  if [[ "$actual" != "$(expected_files | LC_ALL=C sort)" ]]; then
    fail "installed files differ from the expected list:"
    diff <(expected_files | LC_ALL=C sort) <(echo "$actual") >&2 || true
  fi

  # The program and its idle watcher: executables that find their libraries in the system, not
  # in the build folder.
  local name program
  for name in bin/vantrel libexec/lumarind/vantrel-idle; do
    program=$root/$name
    if [[ ! -x "$program" ]]; then
      fail "$name is missing or not executable"
    else
      [[ "$(head -c4 "$program" | od -An -c | tr -d ' ')" == '177ELF' ]] || fail "$name is not an ELF file"
      if readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)'; then
        fail "$name carries a library search path"
      fi
    fi
  done

  # The menu entry: valid, opens the dialog of the installed program, names an installed icon.
  local desktop=$root/share/applications/lumarind.desktop
  if [[ -f "$desktop" ]]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects lumarind.desktop"
    [[ "$(desktop_value "$desktop" Type)" == Application ]] || fail "desktop entry: Type is not Application"
    [[ "$(desktop_value "$desktop" Name)" == Lumarind ]] || fail "desktop entry: Name is not Lumarind"
    [[ "$(desktop_value "$desktop" Exec)" == vantrel ]] || fail "desktop entry: Exec is not 'vantrel'"
    local icon
    icon=$(desktop_value "$desktop" Icon)
    [[ -f "$root/share/icons/hicolor/48x48/apps/$icon.png" && -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ]] ||
      fail "desktop entry: Icon '$icon' names no installed icon"
    [[ -n "$(desktop_value "$desktop" Comment)" ]] || fail "desktop entry: no Comment"
    [[ "$(desktop_value "$desktop" Categories)" == *Settings* ]] || fail "desktop entry: not in the Settings category"
    [[ -n "$(desktop_value "$desktop" Keywords)" ]] || fail "desktop entry: no Keywords"
    # Taskbars match the program's windows to the entry by their class.
    [[ "$(desktop_value "$desktop" StartupWMClass)" == vantrel ]] ||
      fail "desktop entry: StartupWMClass is not the windows' class vantrel"
  fi

  # The idle watcher's autostart entry: valid, runs the installed program's idle mode, and is
  # installed where no session starts it until the user copies it.
  desktop=$root/share/lumarind/autostart/vantrel-idle.desktop
  if [[ -f "$desktop" ]]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejects vantrel-idle.desktop"
    [[ "$(desktop_value "$desktop" Exec)" =~ ^vantrel\ --idle\ [0-9.]+$ ]] ||
      fail "idle entry: Exec is not 'vantrel --idle MINUTES'"
    [[ "$(desktop_value "$desktop" NoDisplay)" == true ]] || fail "idle entry: shown in menus"
  fi

  # Icons: each picture in the folder of its own size, the same bytes as in the repository.
  local size file
  for size in 16 32 48 64 128 256; do
    file=$root/share/icons/hicolor/${size}x${size}/apps/lumarind.png
    [[ -f "$file" ]] || continue
    [[ "$(png_size "$file")" == "${size}x${size}" ]] ||
      fail "icon in ${size}x${size} is $(png_size "$file" || echo 'not a PNG')"
    cmp -s "$file" "$source/resources/icons/lumarind-$size.png" || fail "icon in ${size}x${size} differs from resources/icons"
  done
  file=$root/share/icons/hicolor/scalable/apps/lumarind.svg
  if [[ -f "$file" ]]; then
    xmllint --noout "$file" || fail "lumarind.svg is not well-formed XML"
    [[ "$(xmllint --xpath 'local-name(/*)' "$file")" == svg ]] || fail "lumarind.svg is not an SVG picture"
  fi

  # The xscreensaver description: well formed, named after the installed program, and its
  # command is one of the program's drawing modes.
  file=$root/share/xscreensaver/config/vantrel.xml
  if [[ -f "$file" ]]; then
    if ! xmllint --noout "$file"; then
      fail "vantrel.xml is not well-formed XML"
    else
      [[ "$(xmllint --xpath 'string(/screensaver/@name)' "$file")" == vantrel ]] ||
        fail "vantrel.xml: screensaver name is not vantrel"
      [[ "$(xmllint --xpath 'string(/screensaver/@_label)' "$file")" == Lumarind ]] ||
        fail "vantrel.xml: label is not Lumarind"
      [[ "$(xmllint --xpath 'string(/screensaver/command/@arg)' "$file")" =~ ^--?root$ ]] ||
        fail "vantrel.xml: command is not --root"
      [[ -n "$(xmllint --xpath 'normalize-space(/screensaver/_description)' "$file")" ]] ||
        fail "vantrel.xml: no description"
    fi
  fi

  # The AppStream description: valid without a single remark, launches the installed menu entry,
  # names the licence of LICENSE, and captions each picture of the README as the README does.
  file=$root/share/metainfo/org.example.lumarind.metainfo.xml
  if [[ -f "$file" ]]; then
    local remarks
    if ! remarks=$(appstreamcli validate --pedantic --no-net "$file" 2>&1) ||
      grep -qE '^[EWIP]: ' <<<"$remarks"; then
      fail "appstreamcli validate --pedantic: $remarks"
    fi
    [[ "$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$file")" == lumarind.desktop &&
      -f "$root/share/applications/lumarind.desktop" ]] || fail "metainfo: launches no installed lumarind.desktop"
    [[ "$(xmllint --xpath 'string(/component/project_license)' "$file")" == MIT ]] &&
      head -n 1 "$source/LICENSE" | grep -q '^MIT' || fail "metainfo: the project licence is not LICENSE's MIT"
    local caption picture pictures=0
    while IFS='|' read -r caption picture; do
      pictures=$((pictures + 1))
      [[ "$(xmllint --xpath "string(//screenshot[contains(image, '/$picture')]/caption)" "$file")" == "$caption" ]] ||
        fail "metainfo: the picture $picture is not captioned '$caption'"
    done < <(grep -oE '!\[[^]]+\]\(docs/[a-z]+\.png\)' "$source/README.md" | sed -E 's/!\[(.*)\]\(docs\/(.*)\)/\1|\2/')
    ((pictures > 0)) || fail "no pictures found in README.md"
  fi

  # The licence: a machine-readable Debian copyright file carrying the text of LICENSE.
  file=$root/share/doc/lumarind/copyright
  if [[ -f "$file" ]]; then
    head -n 1 "$file" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "copyright: not in the machine-readable format"
    grep -qx 'Copyright: 2026 The Lumarind developers' "$file" || fail "copyright: no Copyright line"
    grep -qx 'License: Expat' "$file" || fail "copyright: the licence is not named Expat"
    # The licence text, unindented, with "." lines back to empty ones, is that of LICENSE.
    diff <(sed -n '/^License:/,$ p' "$file" | tail -n +2 | sed 's/^ //; s/^\.$//') \
      <(sed -n '/^Permission/,$ p' "$source/LICENSE") >&2 || fail "copyright: the licence text differs from LICENSE"
  fi

  # The changelog: compressed, in the Debian changelog format.
  file=$root/share/doc/lumarind/changelog.Debian.gz
  if [[ -f "$file" ]]; then
    if ! gzip -t "$file"; then
      fail "changelog.Debian.gz is not a gzip file"
    else
      zcat "$file" | head -n 1 | grep -qE '^lumarind \([0-9][^)]*-[0-9]+\) [a-z]+; urgency=[a-z]+$' ||
        fail "changelog.Debian.gz does not start with a Debian changelog entry"
    fi
  fi

  # The manual page: compressed, formats without a warning, has its sections, and lists every
  # settings key of the README's table with the same default.
  file=$root/share/man/man1/vantrel.1.gz
  if [[ -f "$file" ]] && ! gzip -t "$file"; then
    fail "vantrel.1.gz is not a gzip file"
  elif [[ -f "$file" ]]; then
    local warnings text page
    page=$(mktemp --suffix=.1)
    zcat "$file" >"$page"
    file=$page
    warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$file" 2>&1)
    [[ -z "$warnings" ]] || fail "groff warns about vantrel.1: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$file" 2>&1 >/dev/null)
    [[ -z "$warnings" ]] || fail "man warns about vantrel.1: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$file" 2>/dev/null | tr -s ' ')
    if grep -q '@[A-Za-z_]*@' <<<"$text"; then fail "vantrel.1 has an unreplaced @VARIABLE@"; fi
    local section
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS 'EXIT STATUS' FILES SIGNALS 'SEE ALSO'; do
      grep -qx "$section" <<<"$text" || fail "vantrel.1 has no section $section"
    done
    for section in '--root' '--window-id' '/S' 'xss-lock -- vantrel /S' 'xset s 600' 'xautolock' \
      '"Lumarind" vantrel --root \n\' 'halvex.INI' 'vantrel.lock' '--idle' \
      'vantrel-idle.desktop'; do
      grep -qF -- "$section" <<<"$text" || fail "vantrel.1 does not mention $section"
    done
    local keys=0 key default
    while IFS='|' read -r key default; do
      keys=$((keys + 1))
      grep -qF "$key (default: $default)" <<<"$text" || fail "vantrel.1 lacks key $key with default '$default'"
    done < <(sed -nE 's/^\| `([A-Za-z0-9]+)` \| `([^`]*)` \|.*/\1|\2/p' "$source/README.md")
    ((keys > 0)) || fail "no settings keys found in the table of README.md"
    rm -f "$page"
  fi
}
