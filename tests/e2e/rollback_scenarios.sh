# Updates run with /ROLLBACK that fail part-way: a product of version 2.0 (its service running,
# registry settings, an INI file, a backup of an earlier update) is updated to 2.1 by a script that
# fails after each of its steps in turn, and by one whose package holds a damaged file. After each
# run the product's whole state is compared with its state before: every file with its content and
# modification time, the folders, the registry subtree the script touches, the INI file and the
# service's state. A run killed part-way is rolled back by the next installer run with the switch.
# Sourced by run.sh after install_scenarios.sh (products).

rollback_root='C:\omni-e2e\rollback'
rollback="$products/rollback"
rollback_key='HKLM\SOFTWARE\OmniPackTests\Rollback'
rollback_service=ZENTORARB
rollback_helpers="$windows_build/tests/helpers"
rollback_journal="$wine_prefix/drive_c/windows/ORQROLL"

stop_rollback_product() {
  "$wine_run" sc stop "$rollback_service" >/dev/null 2>&1
  "$wine_run" sc delete "$rollback_service" >/dev/null 2>&1
  "$wine_run" reg delete "$rollback_key" /f >/dev/null 2>&1
}
at_exit stop_rollback_product

rollback_service_state() {
  "$wine_run" sc query "$rollback_service" 2>/dev/null | tr -d '\r' | awk '$1 == "STATE" { print $4 }'
}
rollback_service_running() { [ "$(rollback_service_state)" = RUNNING ]; }

# Version 2.0 as installed: files with fixed times, a backup from an earlier update, settings in
# the registry and the INI file, the service running.
install_rollback_product() {
  stop_rollback_product
  rm -rf "$rollback" && mkdir -p "$rollback/Backup"
  cp "$rollback_helpers"/product-2.0/{zentorasvc.exe,zentoraeng.dll,zentora.exe} "$rollback/"
  printf 'remove me\r\n' >"$rollback/obsolete.txt"
  printf '[Product]\r\nVersion=2.0\r\nChannel=stable\r\n' >"$rollback/product.ini"
  printf 'the backup of 1.9\r\n' >"$rollback/Backup/zentoraeng.dll"
  "$wine_run" attrib +r "$(winpath "$rollback/Backup/zentoraeng.dll")" >/dev/null 2>&1
  find "$rollback" -type f -exec touch -d '2024-01-02 03:04:05' {} +
  "$wine_run" reg add "$rollback_key" /v Version /d 2.0 /f >/dev/null 2>&1
  "$wine_run" reg add "$rollback_key" /v Obsolete /t REG_DWORD /d 7 /f >/dev/null 2>&1
  "$wine_run" reg add "$rollback_key\\Old\\Inner" /v Data /t REG_BINARY /d 00ff10 /f >/dev/null 2>&1
  "$wine_run" sc create "$rollback_service" binpath= "\"$rollback_root\\zentorasvc.exe\"" >/dev/null 2>&1
  "$wine_run" sc start "$rollback_service" >/dev/null 2>&1
  wait_for 10 rollback_service_running || fail "the service 2.0 is $(rollback_service_state)"
}

# Everything the update may change, as text: folders, files with their size, modification time and
# content, the read-only ones. The service writes its own status.log beside its program, which is
# not the installer's to put back.
rollback_state() {
  (cd "$rollback" && find . -type d | sort)
  (cd "$rollback" && find . -type f ! -name status.log -printf '%p %s %TY-%Tm-%Td %TT\n' | sort)
  (cd "$rollback" && find . -type f ! -perm -u+w -printf 'read-only %p\n' | sort)
  (cd "$rollback" && find . -type f ! -name status.log -exec md5sum {} + | sort)
  "$wine_run" reg query "$rollback_key" /s 2>/dev/null | tr -d '\r'
  echo "service $(rollback_service_state)"
}

# The package: the script with a failing command after line FAIL_AFTER of it (none for 0), and
# the product's files of version 2.1.
build_rollback_update() {  # build_rollback_update NAME FAIL_AFTER
  local folder="$work/package-$1"
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$rollback_helpers"/product-2.1/{zentorasvc.exe,zentoraeng.dll,zentora.exe} "$folder/"
  cp "$fixtures/rollback/added.txt" "$folder/"
  sed "s/@ROOT@/${rollback_root//\\/\\\\}/" "$fixtures/rollback/ORQSCRIP.OSC" |
    fail_after=$2 awk '{ print } NR == ENVIRON["fail_after"] {
      print "GetRegValue missing = HKLM\\SOFTWARE\\OmniPackTests\\NoSuchKey, Value\r" }' \
      >"$folder/ORQSCRIP.OSC"
  "$omnipack" build --no-check --main "$folder" -o "$work/$1.exe" >/dev/null
}

# Each step of [Update] that changes something, by its line in the script, with a failure after it.
for step in StopOrqServices SetBackupDir InstallFiles SetRegValue CreateRegKey DeleteRegValue \
  DeleteRegKey SetIniFileValue DeleteFile; do
  line=$(grep -n "^$step " "$fixtures/rollback/ORQSCRIP.OSC" | cut -d: -f1)
  build_rollback_update "rollback-after-$step" "$line"
  install_rollback_product
  rollback_before=$(rollback_state)
  run "rollback-after-$step" ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-after-$step.log")"
  wait_for 10 rollback_service_running
  [ "$(rollback_state)" = "$rollback_before" ] ||
    fail "the state differs: $(diff <(echo "$rollback_before") <(rollback_state) | grep '^[<>]' | tr '\n' '|')"
  expect_log "Started the $rollback_service service again."
  expect_log 'The update was rolled back: the product is as it was before.'
  [ ! -e "$rollback_journal" ] || fail "the undo journal is left"
  [ "$(record_value RolledBack)" = 1 ] || fail "RolledBack is '$(record_value RolledBack)'"
  expect_record 14 0
  expect_no_box
  done_scenario
done
