# Sourced by the scripts that run the Windows build under Wine.
#   gaugefit_wineboot NAME
# makes the Wine prefix $WINEPREFIX (set and exported by the caller, with
# wine=/usr/lib/wine/wine64 and wineserver=/usr/lib/wine/wineserver) and
# waits for it to settle. A first failure is tried once more after the
# prefix's server is stopped; a second one prints what Wine said, under
# NAME, and returns 1.
gaugefit_wineboot() {
  # What Wine says goes beside the prefix, in a folder the caller can write
  # to, whichever user it runs as.
  local name=$1 log=$WINEPREFIX.wineboot.log
  if ! "$wine" wineboot -i >"$log" 2>&1; then
    echo "$name: wineboot failed, trying once more" >&2
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w 2>/dev/null || true
    if ! "$wine" wineboot -i >"$log" 2>&1; then
      echo "$name: wineboot failed again; what Wine said:" >&2
      tail -n 20 "$log" >&2
      rm -f "$log"
      return 1
    fi
  fi
  rm -f "$log"
  "$wineserver" -w
}
