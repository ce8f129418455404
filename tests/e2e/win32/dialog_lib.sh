# Helpers of the dialog's tests under wine, sourced after wine.sh with the probe's path in $PROBE:
#   - dialog_prefix [LOGPIXELS]: the test's prefix made ready for the dialog: wine draws the
#     window frames itself (no window manager: "Managed"="N"), IPAGothic stands in for the
#     Japanese fonts the dialog and wine's own captions ask for, and the screen's resolution
#     (96 dots per inch unless given: 144 is a scale of 150 %);
#   - probe ARGS...: dialog_probe.exe's output, without the console's carriage returns;
#   - hint_is TEXT: the bars' hint window is up and reads TEXT.
dialog_prefix() {
  wine_reg_add 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N
  local face
  for face in 'ＭＳ ゴシック' 'MS Gothic' 'MS UI Gothic'; do
    wine_reg_add 'HKCU\Software\Wine\Fonts\Replacements' "$face" REG_SZ IPAGothic
  done
  wine_reg_add 'HKCU\Control Panel\Desktop' LogPixels REG_DWORD "${1:-96}"
}

probe() { "$WINE" "$PROBE" "$@" 2>&1 | tr -d '\r'; }

hint_is() { [[ $(probe hint) == "hint \"$1\" "* ]]; }
