#!/usr/bin/env bash
# The saver's checks under fluxbox, as test_saver_wm_openbox.sh runs them under openbox.
source "$(dirname "$0")/test_saver_wm_openbox.sh"
