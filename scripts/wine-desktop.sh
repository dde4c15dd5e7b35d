# Wine's virtual desktops, sourced by the scripts that take pictures of windows. In a virtual
# desktop Wine draws the windows' captions and frames itself, which under Xvfb no window manager
# does. Wine chooses a program's desktop by its file name (HKCU\Software\Wine\AppDefaults\NAME\
# Explorer, value Desktop), so only programs of the names given go there and every other program
# stays on the plain desktop. Expects root to be set.

# enter_desktop DESKTOP PROGRAM...: programs of those file names start in the virtual desktop
# DESKTOP, 800 by 600 pixels.
enter_desktop() {
  local desktop=$1 program
  shift
  "$root/tools/wine-run" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" \
    /d 800x600 /f >/dev/null
  for program in "$@"; do
    "$root/tools/wine-run" reg add "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" \
      /v Desktop /d "$desktop" /f >/dev/null
  done
}

# leave_desktop DESKTOP PROGRAM...: programs of those file names start on the plain desktop again.
leave_desktop() {
  local desktop=$1 program
  shift
  for program in "$@"; do
    "$root/tools/wine-run" reg delete "HKCU\\Software\\Wine\\AppDefaults\\$program\\Explorer" \
      /f >/dev/null 2>&1 || true
  done
  "$root/tools/wine-run" reg delete 'HKCU\Software\Wine\Explorer\Desktops' /v "$desktop" \
    /f >/dev/null 2>&1 || true
}
