# Updates run with /ROLLBACK on the 9x family and under failures of the machine rather than of the
# script: a disk that fills up, a registry key that refuses the update, a service that does not
# stop. Each run fails with the status its failure gives, and the rollback leaves the product's
# whole state as it was before. Sourced by run.sh after rollback_scenarios.sh (the product, its
# state and its update).

# expect_rolled_back STATUS: the run's failure, a whole rollback, no box.
expect_rolled_back() {
  expect_same_state
  expect_log 'The update was rolled back: the product is as it was before.'
  [ ! -e "$rollback_journal" ] || fail "the undo journal is left"
  [ "$(record_value RolledBack)" = 1 ] || fail "RolledBack is '$(record_value RolledBack)'"
  expect_record "$1" 0
  expect_no_box
}

# The 9x family replaces a file in use through WININIT.INI: the rollback takes the lines out again,
# and the file is byte for byte as before, with the lines of others; the staged copy goes too.
name=rollback-9x
as_win98 rollback-9x.exe
build_rollback_update rollback-9x "$(step_line InstallFiles)"
install_rollback_product
wininit="$wine_prefix/drive_c/windows/WININIT.INI"
find "$wine_prefix/drive_c/windows" -maxdepth 1 -iname wininit.ini -delete
printf '[Rename]\r\nNUL=C:\\OTHER.TXT\r\n[Other]\r\nX=Y' >"$wininit"
cp "$wininit" "$work/rollback-9x.wininit"
rollback_before=$(rollback_state)
hold "$rollback_root\\zentora.exe" read
run rollback-9x ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-9x.log")"
release
expect_rolled_back 14
cmp -s "$wininit" "$work/rollback-9x.wininit" ||
  fail "WININIT.INI differs: $(tr '\r\n' '|' <"$wininit")"
expect_log "File $rollback_root\\zentora.exe will be replaced on reboot."
expect_log "Took back the replacement of $rollback_root\\zentora.exe at restart."
rm -f "$wininit"
done_scenario

# The product on a drive that fills up during the update: a small tmpfs mounted for the test as
# drive Q: of the prefix. Where no file system can be mounted the scenarios are skipped.
full_mount=$(mktemp -d /tmp/omni-full-disk.XXXX)
full_drive="$wine_prefix/dosdevices/q:"
release_full_drive() {
  [ ! -L "$full_drive" ] || rm -f "$full_drive"
  ! mountpoint -q "$full_mount" || umount "$full_mount"
}
at_exit release_full_drive
at_exit "rmdir '$full_mount' 2>/dev/null"
saved_root=$rollback_root saved_folder=$rollback
# on_full_drive: the drive mounted and the product's folder moved onto it; false (the scenario
# skipped) where that cannot be.
on_full_drive() {
  if [ -e "$full_drive" ]; then
    skip_scenario "drive Q: of the prefix is taken"
    return 1
  fi
  if ! mount -t tmpfs -o size=8m omni-full-disk "$full_mount" 2>"$work/$name.mount"; then
    skip_scenario "no file system can be mounted here: $(head -n 1 "$work/$name.mount")"
    return 1
  fi
  ln -s "$full_mount" "$full_drive"
  rollback_root='Q:\rollback' rollback="$full_mount/rollback"
}
off_full_drive() {
  stop_rollback_product
  rollback_root=$saved_root rollback=$saved_folder
  release_full_drive
}
fill_full_drive() {  # fill_full_drive BYTES_LEFT
  local free=$(($(stat -f -c '%a * %S' "$full_mount")))
  head -c $((free - $1)) /dev/zero >>"$full_mount/filler"
}
size_of() { stat -c %s "$rollback_helpers/$1"; }
service_sizes=$(($(size_of product-2.0/zentorasvc.exe) + $(size_of product-2.1/zentorasvc.exe)))
engine_size=$(size_of product-2.1/zentoraeng.dll)

# The update fills the drive: once two files are replaced and the third finds no room, once the
# first one's backup takes the last room. The copy fails with 12, and the rollback, last first,
# gets back the room it needs before it puts each file back.
while read -r name room restored <&3; do
  on_full_drive || continue
  build_rollback_update "$name" ''
  install_rollback_product
  fill_full_drive "$room"
  rollback_before=$(rollback_state)
  run "$name" ok 12 /S /ROLLBACK /LOGFILE "$(winpath "$work/$name.log")"
  wait_for 10 rollback_service_running
  expect_rolled_back 12
  [ "$restored" = - ] || expect_log "Restored $rollback_root\\$restored."
  off_full_drive
  done_scenario
done 3<<ROWS
rollback-full-disk $((service_sizes + 2 * engine_size + 65536)) zentorasvc.exe
rollback-full-disk-first $(($(size_of product-2.0/zentorasvc.exe) + 65536)) -
ROWS

# Another program fills the drive to its last byte once the files are replaced, and the backups
# are on another drive: with no room beside any file, the rollback sets the update's content aside
# in the journal's folder to put each file back.
name=rollback-disk-filled
if on_full_drive; then
  backups="$products/rollback-backups"
  rm -rf "$backups"
  build_rollback_update "$name" "$(step_line SetBackupDir)" \
    'SetBackupDir bk=C:\omni-e2e\rollback-backups' 'InstallFiles Files' \
    'WaitForTime 3000' "$rollback_failure"
  install_rollback_product
  rollback_before=$(rollback_state)
  (wait_for 60 grep -sqF "Replacing file...$rollback_root\\added.txt" "$work/$name.log" &&
    fill_full_drive 0) &
  filler_pid=$!
  run "$name" ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/$name.log")"
  wait "$filler_pid" || fail "the drive was not filled during the update"
  wait_for 10 rollback_service_running
  expect_rolled_back 14
  expect_log "Restored $rollback_root\\zentorasvc.exe."
  [ ! -e "$backups" ] || fail "the backups are left"
  off_full_drive
  done_scenario
fi

# A key whose DACL denies everyone the making of subkeys (set by key_access.exe; Wine checks it
# when the key is opened for writing): the update's CREATEREGKEY under it fails with 14 after the
# version, a new key and the deletions were done, and the rollback puts all of that back with the
# files and the service.
name=rollback-key-denied
key_access="$rollback_helpers/key_access.exe"
locked_key="$rollback_key\\Locked"
unlock_key() { "$wine_run" "$key_access" "$locked_key" allow >/dev/null 2>&1; }
at_exit unlock_key
build_rollback_update rollback-key-denied "$(step_line DeleteRegKey)" \
  "CreateRegKey $locked_key, Sub"
install_rollback_product
"$wine_run" reg add "$locked_key" /f >/dev/null 2>&1
"$wine_run" "$key_access" "$locked_key" deny >/dev/null 2>&1 || fail "key_access could not set the DACL"
if "$wine_run" reg add "$locked_key" /v Probe /d 1 /f >/dev/null 2>&1; then
  "$wine_run" reg delete "$locked_key" /v Probe /f >/dev/null 2>&1
  skip_scenario "this Wine does not enforce the DACL of a registry key"
else
  rollback_before=$(rollback_state)
  run rollback-key-denied ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-key-denied.log")"
  wait_for 10 rollback_service_running
  expect_rolled_back 14
  expect_log "Script command failed: [Update] line $(($(step_line DeleteRegKey) + 1)): CREATEREGKEY returned 14"
  expect_log "Started the $rollback_service service again."
  done_scenario
fi
unlock_key

# A service that does not stop (it ignores the stop control while a file of the test exists): the
# update goes on with a line in the log, and its program and engine library, in use, wait for the
# restart. The rollback takes those replacements back, and the service runs on, never stopped.
name=rollback-service-runs
stop_block="$work/stop-block"
unblock_service() { rm -f "$stop_block"; }
at_exit unblock_service
# stop_rollback_product runs first at exit; with the block gone the service stops and goes.
at_exit stop_rollback_product
build_rollback_update rollback-service-runs "$(step_line InstallFiles)"
install_rollback_product
# The service again, made anew with the file's name as its argument (Wine's sc cannot change it).
"$wine_run" sc stop "$rollback_service" >/dev/null 2>&1
wait_for 20 eval '[ "$(rollback_service_state)" = STOPPED ]' || fail "the service did not stop before the test"
"$wine_run" sc delete "$rollback_service" >/dev/null 2>&1
"$wine_run" sc create "$rollback_service" \
  binpath= "\"$rollback_root\\zentorasvc.exe\" \"$(winpath "$stop_block")\"" >/dev/null 2>&1
touch "$stop_block"
"$wine_run" sc start "$rollback_service" >/dev/null 2>&1
wait_for 10 rollback_service_running || fail "the service is $(rollback_service_state)"
clear_pending_operations
rollback_before=$(rollback_state)
run rollback-service-runs ok 14 /S /ROLLBACK /LOGFILE "$(winpath "$work/rollback-service-runs.log")"
rollback_service_running || fail "the service is $(rollback_service_state)"
expect_rolled_back 14
expect_log "The $rollback_service service has not stopped within the wait."
expect_log "File $rollback_root\\zentorasvc.exe will be replaced on reboot."
expect_log "Took back the replacement of $rollback_root\\zentorasvc.exe at restart."
expect_no_log "Started the $rollback_service service again."
[ -z "$(pending_operations)" ] || fail "operations left for a restart: $(pending_operations | tr '\n' '|')"
unblock_service
done_scenario
