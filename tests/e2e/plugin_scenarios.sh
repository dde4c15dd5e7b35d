# Plug-in calls that go wrong in a silent run: the agent's library (the stand-in, plxcore32.dll)
# faults, never returns, or takes all memory. The run still ends by itself, without a box, with
# its status, the outcome line, the completion record and its temporary folders removed; the
# plug-in finds the system's error boxes turned off. Sourced by run.sh after install_scenarios.sh
# (products).

plugin_agent="$products/plugin-agent"
plugin_agent_key='HKLM\SOFTWARE\Torvane Partners\Stewardry\Agent'
rm -rf "$plugin_agent" && mkdir -p "$plugin_agent"
cp "$windows_build/tests/helpers/plxcore32.dll" "$plugin_agent/"
"$wine_run" reg add "$plugin_agent_key" /v "Installed Path" /d 'C:\omni-e2e\plugin-agent' /f \
  >/dev/null 2>&1
# SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX
silent_error_mode=3

# After the call the script keeps 100 values of 240 characters, which a process without memory
# cannot hold, and its last command logs "After the plug-in.".
long_value=$(printf 'v%.0s' $(seq 240))
script_lines=('[Main]' 'LoadPlugin @PLUGIN@')
for i in $(seq 100); do script_lines+=("Set value$i=$long_value"); done
script_lines+=('ReportStatus After the plug-in.')
# Rows: scenario, the plug-in's identifier (what the stand-in does), exit code, a line of the log,
# whether Main goes on after the call to its last command (yes, no, or - where that depends on
# the memory left).
plugin_rows=(
  "plugin-fault|fault|52|The plug-in call LoadPluginDLL(fault) in C:\\omni-e2e\\plugin-agent\\plxcore32.dll ended with a fault.|no"
  "plugin-never-returns|never return|53|The plug-in call LoadPluginDLL(never return) in C:\\omni-e2e\\plugin-agent\\plxcore32.dll did not return within 60 seconds.|yes"
  "plugin-takes-all-memory|take all memory|1|Memory allocation failed.|-"
)
for row in "${plugin_rows[@]}"; do
  IFS='|' read -r scenario plugin expected line after <<<"$row"
  # A 64-bit process has far more address space than the machine has memory: taking all of it
  # brings down the system's memory, not the process's. The shipped installer is 32-bit.
  if [ "$plugin" = "take all memory" ] && [ "$windows_arch" = x86_64 ]; then
    name=$scenario
    skip_scenario "only a 32-bit installer's address space can be taken whole"
    continue
  fi
  folder="$work/package-$scenario"
  rm -rf "$folder" && mkdir -p "$folder"
  printf '%s\r\n' "${script_lines[@]/@PLUGIN@/$plugin}" >"$folder/ORQSCRIP.OSC"
  "$omnipack" build --main "$folder" -o "$work/$scenario.exe" >/dev/null
  rm -f "$plugin_agent/plxcore32.dll.error-mode"
  # A call that never returns is given up after 60 seconds.
  run_timeout=150 run "$scenario" ok "$expected" /S /LOGFILE "$(winpath "$work/$scenario.log")"
  expect_log "$line"
  expect_log "Update process failed."
  case $after in
    yes) expect_log "After the plug-in." ;;
    no) expect_no_log "After the plug-in." ;;
  esac
  expect_no_box
  expect_record "$expected" 0
  mode=$(cat "$plugin_agent/plxcore32.dll.error-mode" 2>/dev/null)
  [ "$mode" = "$silent_error_mode" ] || fail "the plug-in ran with error mode '$mode'"
  done_scenario
done
"$wine_run" reg delete "$plugin_agent_key" /f >/dev/null 2>&1
