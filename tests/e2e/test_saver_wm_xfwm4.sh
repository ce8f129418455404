#!/usr/bin/env bash
# The saver's checks under xfwm4 with xfce4-panel, as test_saver_wm_openbox.sh runs them under openbox.
source "$(dirname "$0")/test_saver_wm_openbox.sh"
