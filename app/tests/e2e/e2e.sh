#!/usr/bin/env bash
# End to end: Mirobex.exe under Wine with the test winscard.dll and the
# sample card, driven from outside like a user.
#   e2e.sh <build dir> <source dir> <work dir> [steps]
# steps: some of startup read save keep closing restore emptycard noreader
# readers (default: all, in this order; save, keep, closing, restore and
# emptycard need the files of the steps before).
# Runs: read the card; save it to a card file (emptying the card); refuse to
# overwrite that file (No, then cancel); write the file back onto the emptied
# card. Oracles: the card files the program writes, the card images the test
# winscard.dll saves when the program releases the reader, the listings, the
# export log (against a golden file when one exists) and screenshots.
set -u
build=$1 src=$2 work=$3
. "$src/cmake/wine-lane"
steps=" ${4:-startup read save keep closing restore emptycard noreader readers} "
want() { [[ $steps == *" $1 "* ]]; }
golden=$src/app/tests/e2e/golden
[ -n "${4:-}" ] || rm -rf "$work"  # a full run starts afresh
mkdir -p "$work/prog"
cp "$build/app/Mirobex.exe" "$work/prog/"
cp "$build"/app/Mirobex.[A-Z][A-Z][A-Z] "$work/prog/" 2>/dev/null
cp "$build/testing/winscard/bin/winscard.dll" "$work/prog/"
export WINEDLLOVERRIDES=winscard=n
# The program's texts follow the system language: English for the golden files.
export LC_ALL=C
failures=0

winpath() { local p=$1; echo "Z:${p//\//\\}"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
drive() { "$src/cmake/wine-run" --build "$build" "$build/app/mirobex_e2e_driver.exe" "$@"; }
shot() {
  DISPLAY=":$(cat "$MX_XVFB/display")" xwd -root -silent | convert xwd:- "$1"
  local colours
  colours=$(identify -format %k "$1" 2>/dev/null || echo 0)
  [ "$colours" -gt 8 ] || fail "screenshot $1 is blank"
}
start() {  # <name> <scenario text> [program arguments, default: export]
  local name=$1 scenario=$2
  shift 2
  [ $# -gt 0 ] || set -- export
  printf '%b\n' "$scenario" >"$work/$name.scenario"
  rm -f "$work/prog/export.txt"
  ( cd "$work/prog" && MX_WINSCARD_SCENARIO="$work/$name.scenario" \
      "$src/cmake/wine-run" --build "$build" "$work/prog/Mirobex.exe" "$@" >"$work/$name.out" 2>&1 ) &
  prog=$!
}
ended() {  # <name>: the program ends by itself
  for _ in $(seq 1 200); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$prog" 2>/dev/null; then
    fail "$1: program does not end"
    "$src/cmake/wine-run" --build "$build" --down
  fi
  wait "$prog" 2>/dev/null
}
finish() {  # <name>: closes the main window and waits for the program
  drive close TFM_Mirobex gone TFM_Mirobex 20000 || fail "$1: main window does not close"
  for _ in $(seq 1 200); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$prog" 2>/dev/null; then
    fail "$1: program does not end"
    "$src/cmake/wine-run" --build "$build" --down
  fi
  wait "$prog" 2>/dev/null
  [ -f "$work/prog/export.txt" ] && cp "$work/prog/export.txt" "$work/$1.export.txt"
}
same() { cmp -s "$1" "$2" || fail "$3"; }
lines() { [ -f "$1" ] && wc -l <"$1" || echo 0; }

# 0. Start-up: the libraries the program delay-loads (MX_DELAY_LOADED, from
# app/CMakeLists.txt) are not among the modules loaded until the main window
# is shown and painted; a call that bypasses the delay-import list brings
# them back to every start.
if want startup; then
  printf 'sample\n' >"$work/startup.scenario"
  ( cd "$work/prog" && MX_STARTUP_EXIT=1 MX_WINEDEBUG=+pid,+loaddll MX_WINSCARD_SCENARIO="$work/startup.scenario" \
      exec "$src/cmake/wine-run" --build "$build" "$work/prog/Mirobex.exe" >"$work/startup.out" 2>&1 ) &
  prog=$!
  for _ in $(seq 1 1200); do kill -0 "$prog" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$prog" 2>/dev/null; then
    fail "startup: the program does not end at its shown main window"
    "$src/cmake/wine-run" --build "$build" --down
  fi
  wait "$prog"
  rc=$?
  [ $rc -eq 0 ] || fail "startup: the program ended with $rc before its shown main window"
  # Wine's loader trace, "<pid>:<tid>:trace:loaddll:... Loaded L"C:\windows\system32\comctl32.dll" at
  # ...", also of the services a first start of the prefix brings up: only
  # the program's own process counts.
  pid=$(grep -i 'Loaded L"[^"]*\\mirobex\.exe"' "$work/startup.out" | head -1 | cut -d: -f1)
  grep "^${pid:-none}:" "$work/startup.out" | sed -n 's/.*Loaded L"\([^"]*\)".*/\1/p' | sed 's/.*\\//' |
    tr 'A-Z' 'a-z' | sort -u >"$work/startup.modules"
  grep -qx winscard.dll "$work/startup.modules" || fail "startup: no module list (winscard.dll not among them)"
  for dll in ${MX_DELAY_LOADED:-}; do
    grep -qix "$dll" "$work/startup.modules" && fail "startup: $dll is delay-loaded but loaded at start"
  done
  [ -n "${MX_DELAY_LOADED:-}" ] || fail "startup: MX_DELAY_LOADED names no delay-loaded library"
fi

# 1. Read: the card window lists the card (the switch is found in any case).
if want read; then
  start read "sample\nsave $work/original.chi" EXPORT
  drive wait TF_ChipCard 60000 listed TF_ChipCard 60000 3 listbox TF_ChipCard "$(winpath "$work/read.listing")" ||
    fail "read: no listing"
  shot "$work/read.png"
  finish read
  [ -s "$work/original.chi" ] || fail "read: the reader kept no card image"
  [ -s "$work/read.export.txt" ] || fail "read: no export log"
  if [ -f "$golden/read.export.txt" ]; then
    same "$work/read.export.txt" "$golden/read.export.txt" "read: export log differs from the golden file"
  fi
fi

# 2. Save to a card file; the ticked box empties the card, which is listed again.
if want save; then
  start save "sample\nsave $work/emptied.chi"
  drive wait TF_ChipCard 60000 listed TF_ChipCard 60000 3 \
    click TF_ChipCard 132 189 file "$(winpath "$work/saved.CHI")" 30000 \
    sleep 3000 listed TF_ChipCard 60000 1 listbox TF_ChipCard "$(winpath "$work/emptied.listing")" ||
    fail "save: driving failed"
  shot "$work/save.png"
  finish save
  same "$work/saved.CHI" "$work/original.chi" "save: the card file is not the card image"
  cmp -s "$work/emptied.chi" "$work/original.chi" && fail "save: the card was not emptied"
  [ "$(lines "$work/emptied.listing")" -lt "$(lines "$work/read.listing")" ] ||
    fail "save: the emptied card lists as much as the full one"
fi

# 3. Saving over the existing file: No keeps it, cancel ends without emptying.
if want keep; then
  start keep "sample\nsave $work/kept.chi" quendary
  drive wait TF_ChipCard 60000 listed TF_ChipCard 60000 3 \
    click TF_ChipCard 132 189 file "$(winpath "$work/saved.CHI")" 30000 \
    wait TFM_Message 20000 key TFM_Message 13 gone TFM_Message 20000 cancel 30000 ||
    fail "keep: driving failed"
  finish keep
  same "$work/saved.CHI" "$work/original.chi" "keep: the card file was overwritten"
  same "$work/kept.chi" "$work/original.chi" "keep: the card changed"
  grep -q "SCardConnect mit T1" "$work/keep.export.txt" 2>/dev/null || fail "keep: quendary wrote no reader trace"
fi

# 3b. A close request while the save dialog is up: the main window takes no
# input under the dialog, the program ends, no file is written under the
# proposed name and the card keeps its data.
if want closing; then
  before=$(ls "$work/prog" | sort)
  start closing "sample\nsave $work/closing.chi"
  drive wait TF_ChipCard 60000 listed TF_ChipCard 60000 3 \
    click TF_ChipCard 132 189 dialog 30000 enabled TFM_Mirobex 0 close TFM_Mirobex ||
    fail "closing: driving failed"
  ended closing
  [ "$(ls "$work/prog" | grep -v '^export.txt$' | sort)" = "$(echo "$before" | grep -v '^export.txt$')" ] ||
    fail "closing: the program left a file: $(ls "$work/prog")"
  same "$work/closing.chi" "$work/original.chi" "closing: the card changed"
fi

# 4. Write the card file back onto the emptied card.
write_back() {  # <name> <scenario text> <card file>: written onto an empty card, listed as at first
  local name=$1
  start "$name" "$2\nsave $work/$name.chi"
  drive wait TF_ChipCard 60000 listed TF_ChipCard 60000 1 \
    click TF_ChipCard 132 215 file "$(winpath "$3")" 30000 \
    sleep 3000 listed TF_ChipCard 60000 3 listbox TF_ChipCard "$(winpath "$work/$name.listing")" ||
    fail "$name: driving failed"
  shot "$work/$name.png"
  finish "$name"
  same "$work/$name.chi" "$work/original.chi" "$name: the card is not the saved one"
  same "$work/$name.listing" "$work/read.listing" "$name: the listing differs from the first reading"
}
want restore && write_back restored "image $work/emptied.chi" "$work/saved.CHI"

# 4b. README's example: the empty-card scenario takes a copy of the card
# image a sample run left.
if want emptycard; then
  cp "$work/original.chi" "$work/card-image-copy.chi"
  write_back emptycard "$(cat "$src/testing/winscard/scenarios/empty-card.txt")" "$work/card-image-copy.chi"
fi

# 5. No reader: message 302, and the program ends once it is confirmed.
if want noreader; then
  start noreader "no-readers"
  drive wait TFM_Message 60000 || fail "noreader: no message"
  shot "$work/noreader.png"
  drive key TFM_Message 13 gone TFM_Message 20000 || fail "noreader: the message stays"
  ended noreader
fi

# 6. Two readers and a reader error: the reader search after the error shows
# the selection form once (the timer stays off while it is open), and the
# program goes on with the chosen reader. The reader fails and comes back
# when this script creates the trigger files, at the program's states, not
# at times after its start (a busy machine moves those).
if want readers; then
  rm -f "$work/readers.error" "$work/readers.ok"
  start readers "reader OMNIKEY CardMan 3x21 0\nreader OMNIKEY CardMan 4040 1\nsample\nwhen $work/readers.error reader-error\nwhen $work/readers.ok reader-ok"
  ok=0
  if drive wait TFM_Auswahl 60000 click TFM_Auswahl 215 76 gone TFM_Auswahl 20000 \
      wait TF_ChipCard 60000 listed TF_ChipCard 60000 3; then
    touch "$work/readers.error"
    if drive wait TFM_Message 60000 sleep 2000; then
      touch "$work/readers.ok"
      drive key TFM_Message 13 gone TFM_Message 20000 \
        wait TFM_Auswahl 60000 sleep 2000 count TFM_Auswahl 1 count TFM_Message 0 count '#32770' 0 \
        click TFM_Auswahl 215 76 gone TFM_Auswahl 20000 wait TFM_Mirobex 1000 && ok=1
    fi
  fi
  [ $ok -eq 1 ] || fail "readers: the reader search after the error went wrong"
  finish readers
fi

echo "e2e: $failures failure(s); results in $work"
[ "$failures" -eq 0 ]
