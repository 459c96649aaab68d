#!/usr/bin/env bash
# Starts the standalone program under a private X server and a throw-away home
# folder, lets it run, then interrupts it and expects a clean exit.
#   smoke.sh <program> [<server's GLX option, e.g. "-extension GLX">] [<first display number to try>]
set -u
program="$1"
glx_option="${2:-+extension GLX}"
display_base="${3:-99}"
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" xvfb-run -a -n "$display_base" -s "-screen 0 1920x1080x24 $glx_option" bash -c '
    "$0" &
    pid=$!
    sleep 5
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"; echo "the program ended early with status $?"; exit 1
    fi
    kill -INT "$pid"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the program did not quit within 10 s"; kill -KILL "$pid"; exit 1
    fi
    wait "$pid"; status=$?
    echo "exit status $status"
    exit $status
' "$program"
