# Updates run with /ROLLBACK that fail part-way: a product of version 2.0 (its service running,
# its window program and tray monitor running, its plug-in handed to the management agent, its COM
# library unregistered, registry settings, an INI file, a backup of an earlier update) is updated to
# 2.1 by a script that fails after each of its steps in turn, and by one whose package holds a
# damaged file. After each run the product's whole state is compared with its state before: every
# file with its content and modification time, the folders, the registry subtree the script
# touches, the INI file, the service's state, the programs that run, the library's registration and
# the agent's last call. A run killed part-way is rolled back by the next installer run with the
# switch. Sourced by run.sh after install_scenarios.sh (products).

rollback_root='C:\omni-e2e\rollback'
rollback="$products/rollback"
rollback_key='HKLM\SOFTWARE\OmniPackTests\Rollback'
rollback_service=ZENTORARB
rollback_helpers="$windows_build/tests/helpers"
rollback_journal="$wine_prefix/drive_c/windows/ORQROLL"
rollback_com_key='HKCU\Software\OmniPackTests\ComRegister'
rollback_agent="$products/rollback-agent"
rollback_agent_key='HKLM\SOFTWARE\Torvane Partners\Stewardry\Agent'
rollback_calls="$rollback_agent/plxcore32.dll.calls"

stop_rollback_programs() {
  "$wine_run" taskkill /f /im zentora.exe >/dev/null 2>&1
  "$wine_run" taskkill /f /im tray_monitor.exe >/dev/null 2>&1
}
stop_rollback_product() {
  stop_rollback_programs
  "$wine_run" sc stop "$rollback_service" >/dev/null 2>&1
  "$wine_run" sc delete "$rollback_service" >/dev/null 2>&1
  "$wine_run" reg delete "$rollback_key" /f >/dev/null 2>&1
  "$wine_run" reg delete "$rollback_com_key" /f >/dev/null 2>&1
  "$wine_run" reg delete "$rollback_agent_key" /f >/dev/null 2>&1
}
at_exit stop_rollback_product

rollback_service_state() {
  "$wine_run" sc query "$rollback_service" 2>/dev/null | tr -d '\r' | awk '$1 == "STATE" { print $4 }'
}
rollback_service_running() { [ "$(rollback_service_state)" = RUNNING ]; }
# The product's programs that run, by their full paths.
rollback_programs() {
  "$wine_run" "$rollback_helpers/program_paths.exe" 2>/dev/null | tr -d '\r' |
    grep -i -e '\\zentora\.exe$' -e '\\tray_monitor\.exe$' | sort
}
rollback_programs_running() { [ "$(rollback_programs | wc -l)" = 2 ]; }

# Version 2.0 as installed: files with fixed times, a backup from an earlier update, settings in
# the registry and the INI file, the service, the window program and the tray monitor running, the
# plug-in handed to the agent.
install_rollback_product() {
  stop_rollback_product
  rm -rf "$rollback" "$rollback_agent" && mkdir -p "$rollback/Backup" "$rollback_agent"
  cp "$rollback_helpers"/product-2.0/{zentorasvc.exe,zentoraeng.dll,zentora.exe} "$rollback/"
  cp "$rollback_helpers/com_register.dll" "$rollback/"
  printf 'remove me\r\n' >"$rollback/obsolete.txt"
  printf '[Product]\r\nVersion=2.0\r\nChannel=stable\r\n' >"$rollback/product.ini"
  mkdir -p "$rollback/Logs" && printf 'kept by the product\r\n' >"$rollback/Logs/old.log"
  printf 'the backup of 1.9\r\n' >"$rollback/Backup/zentoraeng.dll"
  "$wine_run" attrib +r "$(winpath "$rollback/Backup/zentoraeng.dll")" >/dev/null 2>&1
  find "$rollback" -type f -exec touch -d '2024-01-02 03:04:05' {} +
  "$wine_run" reg add "$rollback_key" /v Version /d 2.0 /f >/dev/null 2>&1
  "$wine_run" reg add "$rollback_key" /v Obsolete /t REG_DWORD /d 7 /f >/dev/null 2>&1
  "$wine_run" reg add "$rollback_key\\Old\\Inner" /v Data /t REG_BINARY /d 00ff10 /f >/dev/null 2>&1
  cp "$rollback_helpers/plxcore32.dll" "$rollback_agent/"
  printf 'LoadPluginDLL\trollback-plugin\n' | iconv -t UTF-16LE >"$rollback_calls"
  "$wine_run" reg add "$rollback_agent_key" /v "Installed Path" /d 'C:\omni-e2e\rollback-agent' /f \
    >/dev/null 2>&1
  "$wine_run" sc create "$rollback_service" binpath= "\"$rollback_root\\zentorasvc.exe\"" >/dev/null 2>&1
  "$wine_run" sc start "$rollback_service" >/dev/null 2>&1
  # The programs outlive the wine_run that starts them; the tray monitor waits an hour.
  "$wine_run" "$rollback/zentora.exe" >/dev/null 2>&1 &
  "$wine_run" "$rollback_helpers/tray_monitor.exe" 3600 >/dev/null 2>&1 &
  wait_for 10 rollback_service_running || fail "the service 2.0 is $(rollback_service_state)"
  wait_for 10 rollback_programs_running || fail "the programs running: $(rollback_programs | tr '\n' '|')"
}

# Everything the update may change, as text: folders, files with their size, modification time and
# content, the read-only ones. The service writes its own status.log beside its program, and so
# does the window program, which is not the installer's to put back.
rollback_state() {
  (cd "$rollback" && find . -type d | sort)
  (cd "$rollback" && find . -type f ! -name status.log -printf '%p %s %TY-%Tm-%Td %TT\n' | sort)
  (cd "$rollback" && find . -type f ! -perm -u+w -printf 'read-only %p\n' | sort)
  (cd "$rollback" && find . -type f ! -name status.log -exec md5sum {} + | sort)
  "$wine_run" reg query "$rollback_key" /s 2>/dev/null | tr -d '\r'
  echo "service $(rollback_service_state)"
  rollback_programs
  echo "registered: $("$wine_run" reg query "$rollback_com_key" 2>/dev/null | tr -d '\r' | grep -c Library)"
  echo "the agent's last call: $(iconv -f UTF-16LE "$rollback_calls" | tail -n 1)"
}

# The package: the script with LINES (default: a command that fails with 14) after its line AFTER
# (none when empty), and the product's files of version 2.1.
rollback_failure='GetRegValue missing = HKLM\SOFTWARE\OmniPackTests\NoSuchKey, Value'
build_rollback_update() {  # build_rollback_update NAME AFTER [LINES...]
  local name=$1 after=$2 folder="$work/package-$1"
  shift 2
  [ $# -gt 0 ] || set -- "$rollback_failure"
  rm -rf "$folder" && mkdir -p "$folder"
  cp "$rollback_helpers"/product-2.1/{zentorasvc.exe,zentoraeng.dll,zentora.exe} "$folder/"
  cp "$fixtures/rollback/added.txt" "$folder/"
  sed "s/@ROOT@/${rollback_root//\\/\\\\}/" "$fixtures/rollback/ORQSCRIP.OSC" |
    inserted=$(printf '%s\r\n' "$@") after=$after awk '
      { print } NR == ENVIRON["after"] { printf "%s\n", ENVIRON["inserted"] }' >"$folder/ORQSCRIP.OSC"
  "$omnipack" build --no-check --main "$folder" -o "$work/$name.exe" >/dev/null
}
# The line of the script's command KEYWORD (with or without an argument).
step_line() { awk -v keyword="$1" '{ sub(/\r$/, "") } $1 == keyword { print NR }' "$fixtures/rollback/ORQSCRIP.OSC"; }
expect_same_state() {
  [ "$(rollback_state)" = "$rollback_before" ] ||
    fail "the state differs: $(diff <(echo "$rollback_before") <(rollback_state) | grep '^[<>]' | tr '\n' '|')"
}

# Each step of [Update] that changes something, by its line in the script, with a failure after it.
for step in StopOrqServices CloseOrqApps CloseTrayMon UnloadPlugin SetBackupDir Register \
  InstallFiles SetRegValue CreateRegKey DeleteRegValue DeleteRegKey SetIniFileValue DeleteFile; do
  build_rollback_update "rollback-after-$step" "$(step_line "$step")"
  install_rollback_product
  rollback_before=$(rollback_state)
  run "rollback-after-$step" ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-after-$step.log")"
  wait_for 10 rollback_service_running
  expect_same_state
  expect_log "Started the $rollback_service service again."
  expect_log 'The update was rolled back: the product is as it was before.'
  [ ! -e "$rollback_journal" ] || fail "the undo journal is left"
  [ "$(record_value RolledBack)" = 1 ] || fail "RolledBack is '$(record_value RolledBack)'"
  expect_record 14 0
  expect_no_box
  done_scenario
done

# A file of the package is damaged: the run fails at it, after the files before it were replaced.
build_rollback_update rollback-damaged ''
python3 "$root/tests/e2e/damage_entry.py" "$work/rollback-damaged.exe" main zentora.exe cut
install_rollback_product
rollback_before=$(rollback_state)
run rollback-damaged ok 42 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-damaged.log")"
wait_for 10 rollback_service_running
expect_same_state
expect_log "Restored $rollback_root\\zentoraeng.dll."
expect_log "Unregistered $rollback_root\\com_register.dll."
expect_log 'Handed the plug-in rollback-plugin back to the agent.'
expect_log "Started $rollback_root\\zentora.exe again."
expect_log 'The update was rolled back: the product is as it was before.'
expect_record 42 0
done_scenario

# A file in use waits for the restart; the rollback takes that back and removes the staged copy.
build_rollback_update rollback-in-use "$(step_line InstallFiles)"
install_rollback_product
rollback_before=$(rollback_state)
clear_pending_operations
hold "$rollback_root\\zentora.exe" read
run rollback-in-use ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-in-use.log")"
release
wait_for 10 rollback_service_running
expect_same_state
expect_log "File $rollback_root\\zentora.exe will be replaced on reboot."
expect_log "Took back the replacement of $rollback_root\\zentora.exe at restart."
[ -z "$(pending_operations)" ] || fail "operations left for a restart: $(pending_operations | tr '\n' '|')"
expect_record 14 0
done_scenario

# A folder tree deleted comes back whole, its file in use included: that one, queued for deletion
# at restart with its folder, is taken out of the list again. Ending the console cannot be undone:
# the log says so before it happens, and the rollback names it among what it left.
build_rollback_update rollback-in-part "$(step_line DeleteFile)" 'DeleteDirectory Logs,TRUE' \
  TerminateDavrix "$rollback_failure"
install_rollback_product
rollback_before=$(rollback_state)
clear_pending_operations
hold "$rollback_root\\Logs\\old.log" read
run rollback-in-part ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-in-part.log")"
release
wait_for 10 rollback_service_running
expect_same_state
expect_log "Took back the deletion of $rollback_root\\Logs\\old.log at restart."
[ -z "$(pending_operations)" ] || fail "operations left for a restart: $(pending_operations | tr '\n' '|')"
expect_log 'This change cannot be undone: TERMINATEDAVRIX'
expect_log 'Left as the update changed it: TERMINATEDAVRIX'
expect_log 'The update was rolled back in part: 1 of its changes could not be undone.'
[ "$(record_value RolledBack)" = 1 ] || fail "RolledBack is '$(record_value RolledBack)'"
done_scenario

# An update that succeeds keeps its changes and leaves no journal.
build_rollback_update rollback-success ''
install_rollback_product
run rollback-success ok 0 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-success.log")"
for file in zentorasvc.exe zentoraeng.dll zentora.exe; do
  same "$rollback/$file" "$rollback_helpers/product-2.1/$file"
done
[ ! -e "$rollback/obsolete.txt" ] || fail "obsolete.txt was not deleted"
wait_for 10 rollback_service_running || fail "the service is $(rollback_service_state)"
[ ! -e "$rollback_journal" ] || fail "the undo journal is left"
[ "$(record_value RolledBack)" = 0 ] || fail "RolledBack is '$(record_value RolledBack)'"
expect_no_log 'Rolling back the update: 0 changes to undo.'
expect_record 0 0
done_scenario

# A run killed part-way leaves its journal; the next installer run with the switch, whatever its
# package, first finishes that rollback.
build_rollback_update rollback-killed "$(step_line DeleteFile)" 'WaitForTime 120000'
mkdir -p "$work/package-rollback-next"
printf '[Main]\r\nSetFinalStatusFlag done = 0\r\n' >"$work/package-rollback-next/ORQSCRIP.OSC"
"$omnipack" build --no-check --main "$work/package-rollback-next" -o "$work/rollback-next.exe" >/dev/null
install_rollback_product
rollback_before=$(rollback_state)
temp_before=$(ls "$temp_dir")
name=rollback-killed log="$work/rollback-killed.log"
rm -f "$log"
"$wine_run" "$work/rollback-killed.exe" /S /ROLLBACK /LOGFILE "$(winpath "$log")" >/dev/null 2>&1 &
killed_pid=$!
wait_for 60 logged "Deleting...$rollback_root\\obsolete.txt" || fail "the run did not get to its wait"
"$wine_run" taskkill /f /im rollback-killed.exe >/dev/null 2>&1
wait "$killed_pid"
# What the killed run left in the temporary folder is not the next run's.
comm -13 <(echo "$temp_before") <(ls "$temp_dir") | while read -r left; do rm -rf "${temp_dir:?}/$left"; done
[ -f "$rollback_journal/ROLLBACK.JNL" ] || fail "the killed run left no journal"
run rollback-next ok 0 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-next.log")"
wait_for 10 rollback_service_running
expect_same_state
expect_log 'Finishing the rollback of an update that was interrupted.'
[ ! -e "$rollback_journal" ] || fail "the undo journal is left"
expect_record 0 0
done_scenario

# Through the wizard: the copy page shows the rollback, its bar stepping back once for each text
# of the rollback it shows (before its beginning from the end again), and the error box says what
# it left.
watch_the_rollback() {
  drive press next
  wait_page 1
  drive watch-progress 60 >"$work/$name.progress"
}
build_rollback_update rollback-wizard "$(step_line InstallFiles)"
install_rollback_product
rollback_before=$(rollback_state)
wizard_run rollback-wizard ok 14 watch_the_rollback /ROLLBACK \
  /LOGFILE "$(winpath "$work/rollback-wizard.log")"
wait_for 10 rollback_service_running
expect_same_state
expect_box 'The update was rolled back: the product is as it was before.'
awk -F'\t' '$3 ~ /^(Rolling back|Restored|Removed|Took back|Started the|Could not undo)/ && !back {
    back = 1; print before }
  back { print $2 } { before = $2 }' "$work/$name.progress" | uniq |
  awk 'NR > 1 && !($1 == previous - 1 || (previous == 0 && $1 == 10)) { bad = 1 }
       { previous = $1 } END { exit !(NR >= 3 && !bad) }' ||
  fail "the bar did not step back: $(cut -f2,3 "$work/$name.progress" | tr '\t\n' ' |')"
expect_record 14 0
done_scenario

# An update with /ROLLBACK killed at several moments: after each kill the next run with the switch
# finishes the rollback, and the product folder holds exactly its files from before, each the old
# version; a run killed after its update succeeded (its journal gone) leaves every file new
# (bench/kill_runs.py with ROLLBACK=1; bench/kill_runs.sh runs many more kills).
name=killed-rollback
ok=1
code=-
if ! ROLLBACK=1 JOURNAL="$rollback_journal/ROLLBACK.JNL" KILLS=6 SMALL_FILES=30 LARGE_FILES=1 \
  python3 "$root/bench/kill_runs.py" \
  "$wine_run" "$test_dist/bin/omnipack" "$work/killed-rollback" >"$work/killed-rollback.out" 2>&1; then
  fail "$(tr '\n' '|' <"$work/killed-rollback.out")"
fi
done_scenario
