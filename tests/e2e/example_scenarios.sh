# The README's first example as a newcomer runs it: examples/first-update built as it stands, run
# silently twice (the second run replaces the files and keeps backups of them). Sourced by run.sh.

example_dir='C:\Program Files\OmniPack Example'
example_product="$wine_prefix/drive_c/Program Files/OmniPack Example"
example_key='HKLM\SOFTWARE\OmniPack Example'
rm -rf "$example_product"
"$wine_run" reg delete "$example_key" /f >/dev/null 2>&1
at_exit "rm -rf '$example_product'; '$wine_run' reg delete '$example_key' /f >/dev/null 2>&1"
"$omnipack" build -q --main "$root/examples/first-update" -o "$work/first-update.exe"

for round in first second; do
  cp "$work/first-update.exe" "$work/first-update-$round.exe"
  run "first-update-$round" ok 0 /S /LOGFILE "$(winpath "$work/first-update-$round.log")"
  for file in readme.txt docs/changes.txt; do
    same "$example_product/$file" "$root/examples/first-update/$file"
  done
  grep -qx 'Version=1.0' <(tr -d '\r' <"$example_product/example.ini") ||
    fail "example.ini does not hold Version=1.0"
  "$wine_run" reg query "$example_key" /v szVersion 2>/dev/null | grep -q 'REG_SZ *1\.0' ||
    fail "no szVersion 1.0 under $example_key"
  expect_log "Replacing file...$example_dir\\docs\\changes.txt"
  expect_no_box
  expect_record 0 0
  done_scenario
done
# The second run found the first one's files and kept them.
same "$example_product/Backup/changes.txt" "$root/examples/first-update/docs/changes.txt"
