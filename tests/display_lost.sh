#!/usr/bin/env bash
# The windowed game ends when its display goes away. A lost X connection ends the program from inside
# Xlib (exit), and anything that talks to the dead connection on the way out waits for it forever.
# Usage: display_lost.sh GAME CONTENT DATA_DIR   (exit 77, skipped, without Xvfb)
set -u
game=$1 content=$2 data=$3
command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; exit 77; }
rm -rf "$data" && mkdir -p "$data"
fifo="$data/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 num <"$fifo" || { echo "Xvfb did not start" >&2; kill "$xvfb"; exit 1; }
DISPLAY=":$num" SDL_AUDIODRIVER=dummy "$game" --content "$content" --data-dir "$data" --level City1:1 --verbose \
  >"$data/log" 2>&1 &
game_pid=$!
# The display goes once the window is open and the level plays.
for _ in $(seq 200); do
  grep -q "back key guard" "$data/log" && break
  sleep 0.1
done
grep -q "renderer: " "$data/log" || { echo "the game opened no window:" >&2; cat "$data/log" >&2; kill -9 "$game_pid" "$xvfb"; exit 1; }
kill "$xvfb"
wait "$xvfb"
for _ in $(seq 100); do
  if ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    echo "the game ended (exit $?) when its display went away"
    exit 0
  fi
  sleep 0.1
done
echo "the game still runs 10 s after its display went away" >&2
kill -9 "$game_pid"
exit 1
