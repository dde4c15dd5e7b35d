# Damaged entry streams and the scratch files of extraction. Sourced by run.sh.

# damaged NAME SET ENTRY cut|inflate: work/NAME.exe from the minimal fixture, with one entry's
# stream damaged and its set still signed.
damaged() {
  build "$1" minimal
  python3 "$root/tests/e2e/damage_entry.py" "$work/$1.exe" "$2" "$3" "$4"
}

# The install script cut to half of its stream: the run ends as damaged, and takes its temporary
# files and folders with it.
damaged damaged-script main ORQSCRIP.OSC cut
run damaged-script ok 42 /SILENT /LOGFILE "$(winpath "$work/damaged-script.log")"
expect_log "Unable to verify the ZIP File. Signature verification failed."
expect_log "Update process failed."
expect_record 42 0
done_scenario

# 4 GiB stated by a 14-byte file's stream: extraction stops at once and writes nothing of it.
damaged damaged-inflated main data.txt inflate
run damaged-inflated ok 42 /E "$(winpath "$work/inflated-out")" \
  /LOGFILE "$(winpath "$work/damaged-inflated.log")"
expect_log "Zip file extraction is failed."
[ ! -s "$work/inflated-out/data.txt" ] || fail "data.txt written: $(stat -c %s "$work/inflated-out/data.txt") bytes"
done_scenario

# The language set as the entry finds it. A set damaged in any of its libraries (its stream cut,
# or stating 4 GiB) ends the run with 42 whichever library the locale picks, before anything is
# changed: no library is loaded, no log written, nothing extracted, no record made. A library that
# unpacks whole but is no library (a text under its name) fails to load: 67, and the system's
# words name it. What is said goes into a box, or in a silent run into the early log file of the
# current folder. Rows: scenario, library, damage (cut, inflate or text), locale, switch, exit
# code, what is said.
language_set_rows=(
  "damaged-language|OPStbRes.dll|cut||/E|42|OPStbRes.dll:  File or directory corrupt."
  "damaged-second-language|OPStbResDEU.dll|cut||/S|42|OPStbRes.dll:  File or directory corrupt."
  "damaged-language-german|OPStbRes.dll|inflate|de_DE.UTF-8|/S|42|OPStbRes.dll:  Datei oder Verzeichnis beschädigt."
  "damaged-german-language|OPStbResDEU.dll|cut|de_DE.UTF-8|/S|42|OPStbRes.dll:  Datei oder Verzeichnis beschädigt."
  "not-a-library|OPStbRes.dll|text||/S|67|OPStbRes.dll:  Bad EXE format for OPStbRes.dll."
  "not-a-german-library|OPStbResDEU.dll|text|de_DE.UTF-8|/S|67|OPStbRes.dll:  Fehlerhaftes EXE-Format für OPStbResDEU.dll."
)
for row in "${language_set_rows[@]}"; do
  IFS='|' read -r scenario library damage row_locale switch expected said <<<"$row"
  if [ "$damage" = text ]; then
    rm -rf "$work/lang-$scenario" && cp -r "$test_dist/win32/lang" "$work/lang-$scenario"
    printf 'not a library\r\n' >"$work/lang-$scenario/$library"
    build "$scenario" minimal --lang "$work/lang-$scenario"
  else
    damaged "$scenario" lang "$library" "$damage"
  fi
  rm -f "$work/install.log"
  target="$work/$scenario-out"
  if [ "$switch" = /E ]; then
    locale=$row_locale run "$scenario" ok "$expected" /E "$(winpath "$target")" \
      /LOGFILE "$(winpath "$work/$scenario.log")"
    expect_box "Error	$said"
    [ ! -e "$target" ] || fail "the target folder was made"
  else
    locale=$row_locale run "$scenario" ok "$expected" /S /LOGFILE "$(winpath "$work/$scenario.log")"
    expect_no_box
    iconv -f CP1252 -t UTF-8 "$work/install.log" 2>/dev/null | cut -f6 | tr -d '\r' |
      grep -qxF -- "$said" || fail "no early log line '$said'"
  fi
  [ ! -e "$work/$scenario.log" ] || fail "the log named by /LOGFILE was written"
  expect_no_record
  done_scenario
done

# Entries named "a" and "ab" are unpacked through scratch files inside the target folder: the files
# "outmp" and "outtmp" beside it stay as they are.
mkdir -p "$work/short-names/package" "$work/short-names/target"
cp -p "$fixtures/minimal/"* "$work/short-names/package/"
printf 'A' >"$work/short-names/package/a"
printf 'AB' >"$work/short-names/package/ab"
for sibling in outmp outtmp; do
  printf 'a file beside the target folder: %s\r\n' "$sibling" >"$work/short-names/target/$sibling"
  cp -p "$work/short-names/target/$sibling" "$work/short-names/$sibling.kept"
done
"$omnipack" build --main "$work/short-names/package" -o "$work/short-names.exe" >/dev/null
run short-names ok 0 /E "$(winpath "$work/short-names/target/out")" \
  /LOGFILE "$(winpath "$work/short-names.log")"
for sibling in outmp outtmp; do
  same "$work/short-names/target/$sibling" "$work/short-names/$sibling.kept"
done
[ "$(LC_ALL=C ls "$work/short-names/target" | tr '\n' ' ')" = "out outmp outtmp " ] ||
  fail "beside the target folder: $(ls "$work/short-names/target" | tr '\n' ' ')"
[ "$(LC_ALL=C ls "$work/short-names/target/out" | tr '\n' ' ')" = "ORQSCRIP.OSC a ab data.txt " ] ||
  fail "in the target folder: $(ls "$work/short-names/target/out" | tr '\n' ' ')"
done_scenario
