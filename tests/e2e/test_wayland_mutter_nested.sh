#!/usr/bin/env bash
# The saver under GNOME's mutter, which has no layer shell, nested in an Xvfb with two outputs:
# its full-screen windows show the streaks on one output and black on the other with no pointer,
# a key, a click, the wheel, a movement and SIGTERM end it with 0, and so does a window opened
# over it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/nested.sh"
start_nested mutter
nested_checks
