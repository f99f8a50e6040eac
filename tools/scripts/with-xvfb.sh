#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (a free display number, 1920 x 1080, black
# background) with Mesa's software OpenGL, as the editor tests need. Headless, also as root.
set -euo pipefail
exec xvfb-run -a -s "-screen 0 1920x1080x24 -br -nolisten tcp" \
    env LIBGL_ALWAYS_SOFTWARE=1 "$@"
