#!/usr/bin/env bash
# The layer check on small trees: a clean one passes, and each case adds one file to it, which the
# check either takes or refuses with a line that names the fault.
# Usage: test_check_layers.sh path/to/check-layers
set -uo pipefail
CHECK=${1:?usage: $0 path/to/check-layers}
WORK=$(mktemp -d /tmp/quorix-layers.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

# put TREE FILE LINES...: FILE under TREE/src, one argument a line.
put() {
  local file=$1/src/$2
  shift 2
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

clean=$WORK/clean
put "$clean" platform/core/canvas.h '#pragma once' '#include <cstdint>'
put "$clean" platform/core/clock.cpp '#include "platform/core/canvas.h"' '#include <time.h>'
put "$clean" platform/x11/window.h '#include <xcb/xcb.h>' '#include "platform/core/canvas.h"'
put "$clean" platform/wayland/output.cpp '#include <wayland-client.h>' \
  '#include "platform/core/canvas.h"' '#include "xdg-output-unstable-v1-client-protocol.h"'
put "$clean" platform/qt/fonts.cpp '#include <QFont>' '#include <X11/Xlib.h>'
put "$clean" settings/settings.h '#include "platform/core/canvas.h"'
put "$clean" saver/streaks.h '#include "platform/core/canvas.h"'
put "$clean" saver/streaks.cpp '#include "saver/streaks.h"' '#include <algorithm>'
put "$clean" saver/x_presenter.h '#include <xcb/xcb.h>' '#include "platform/x11/window.h"' \
  '#include "saver/streaks.h"' '#include "settings/settings.h"'
put "$clean" dialog/dialog_module.h '#pragma once'
put "$clean" dialog/sub_form.cpp '#include <QWidget>' '#include "ui_sub_form.h"' \
  '#include "settings/settings.h"'
put "$clean" startup/mode.h '#pragma once'
put "$clean" startup/main.cpp '#include "dialog/dialog_module.h"' '#include "saver/x_presenter.h"'

# what | taken or refused | file | its text (\n between lines) | the fault's line has this
cases=(
  # the six ways past the old check
  'angle brackets|refused|platform/core/clock.cpp|#include <saver/streaks.h>|includes saver/streaks.h'
  'leading blanks|refused|platform/core/clock.cpp|  #include "settings/settings.h"|includes settings/settings.h'
  'a folder not in the table|refused|util/strings.h|#pragma once|src/util: a folder'
  'a .hpp file|refused|saver/field.hpp|#pragma once|src/saver/field.hpp: not a .h or .cpp'
  'a display header in the core|refused|platform/core/clock.cpp|#include <xcb/xcb.h>|display header xcb/xcb.h'
  'a display header in the streak field|refused|saver/streaks.cpp|#include <wayland-client.h>|display header wayland-client.h'
  # more of the same
  'blanks after the #|refused|settings/settings.cpp|#  include "saver/streaks.h"|includes saver/streaks.h'
  'a tab before the #|refused|settings/settings.cpp|\t#include <startup/mode.h>|includes startup/mode.h'
  'a subfolder not in the table|refused|saver/detail/field.h|#pragma once|src/saver/detail: a folder'
  'a file in src/ itself|refused|util.cpp|int x;|src/util.cpp: src/ holds only folders'
  'a file in a folder of folders|refused|platform/util.h|#pragma once|src/platform/util.h: src/platform holds only'
  'a .cc file|refused|saver/field.cc|int x;|not a .h or .cpp'
  'an include of a .inl|refused|platform/core/clock.cpp|#include "saver/streaks.inl"|includes saver/streaks.inl'
  'a path beside the file|refused|saver/animation.cpp|#include "streaks.h"|name it saver/streaks.h'
  'a path up and over|refused|saver/x_covers.cpp|#include "../startup/mode.h"|name it startup/mode.h'
  'a path out of src/|refused|saver/x_covers.cpp|#include <../tests/double.h>|outside src/'
  'an include by a macro|refused|saver/x_covers.cpp|#include SOME_HEADER|cannot read'
  'the streak field reads the settings|refused|saver/streaks.h|#include "settings/settings.h"|includes settings/settings.h'
  'Xlib in the settings|refused|settings/settings.cpp|#include <X11/Xlib.h>|display header X11/Xlib.h'
  'windows.h in the tick rule|refused|saver/frame_wait.cpp|#include <Windows.h>|Windows header Windows.h'
  'windows.h in the core|refused|platform/core/clock.cpp|#include <windows.h>|Windows header windows.h'
  'a Windows API header in the core|refused|platform/core/module.cpp|#include <fileapi.h>|Windows header fileapi.h'
  'windows.h in the POSIX core|refused|platform/core/posix/clock.cpp|#include <windows.h>|Windows header windows.h'
  'windows.h in the settings|refused|settings/settings.cpp|#include <windows.h>|Windows header windows.h'
  'the shell in the POSIX settings|refused|settings/posix/settings_folder.cpp|#include <shlobj.h>|Windows header shlobj.h'
  'windows.h in the X stand-in|refused|platform/x11/window.cpp|#include <windows.h>|Windows header windows.h'
  'the Windows core into the settings|refused|platform/core/win32/module.cpp|#include "settings/settings.h"|includes settings/settings.h'
  'a display header in the dialog|refused|dialog/sub_form.h|#include <xcb/xcb.h>|display header xcb/xcb.h'
  'a Wayland protocol in the core|refused|platform/core/clock.cpp|#include "xdg-shell-client-protocol.h"|display header xdg-shell'
  'the toolkit in the saver|refused|saver/x_covers.cpp|#include <QWidget>|toolkit header QWidget'
  'the toolkit in the dialog rules|refused|dialog/sub_form_rules.cpp|#include <QString>|toolkit header QString'
  'a toolkit module header|refused|startup/main.cpp|#include <QtGui/QImage>|toolkit header QtGui/QImage'
  'the forms in the saver|refused|saver/x_covers.cpp|#include "ui_sub_form.h"|toolkit header ui_sub_form.h'
  'start-up into the dialog|refused|startup/mode.cpp|#include "dialog/sub_form.h"|includes dialog/sub_form.h'
  'the core into the saver|refused|platform/core/random.cpp|#include "platform/x11/window.h"|includes platform/x11/window.h'
  # what the layers allow, written in each way the check reads
  'the clean tree|taken||'
  'blanks everywhere|taken|saver/x_covers.cpp|  #  include   <xcb/randr.h>  // monitors\n#include"saver/streaks.h"'
  'angle brackets downwards|taken|saver/x_covers.cpp|#include <platform/x11/window.h>'
  'the dialog module header in start-up|taken|startup/mode.cpp|#include "dialog/dialog_module.h"'
  'a display header beside the field|taken|saver/wayland_presenter.cpp|#include <wayland-client.h>'
  'windows.h in the Windows core|taken|platform/core/win32/clock.cpp|#include <windows.h>\n#include "platform/core/canvas.h"'
  'the shell in the Windows settings|taken|settings/win32/settings_folder.cpp|#include <shlobj.h>\n#include "settings/settings.h"'
  'the POSIX core|taken|platform/core/posix/clock.cpp|#include <unistd.h>\n#include "platform/core/canvas.h"'
)

status=0
n=0
for entry in "${cases[@]}"; do
  IFS='|' read -r what expected file text fragment <<<"$entry"
  n=$((n + 1))
  tree=$WORK/case$n
  cp -r "$clean" "$tree"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$tree/src/$file")"
    # shellcheck disable=SC2059 # the table's text carries \n and \t
    printf "$text\n" >"$tree/src/$file"
  fi
  out=$("$CHECK" "$tree" 2>&1)
  rc=$?
  if [ "$expected" = taken ]; then
    if [ "$rc" = 0 ]; then
      echo "ok   $what: taken"
    else
      echo "FAIL $what: refused: $out"
      status=1
    fi
  elif [ "$rc" = 0 ]; then
    echo "FAIL $what: taken"
    status=1
  elif ! grep -qF -- "$fragment" <<<"$out" || [ "$(grep -c . <<<"$out")" != 1 ]; then
    echo "FAIL $what: refused, but not with one line naming \"$fragment\": $out"
    status=1
  else
    echo "ok   $what: $out"
  fi
done
exit $status
