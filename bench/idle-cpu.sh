#!/bin/sh
# The game left alone in a real window, measured from outside: the share of one core its process
# uses over SECONDS (default 30), on the home screen and on a level, with SDL's software renderer and
# with the OpenGL path a window picks (Mesa's, under Xvfb). The player has won four levels and today's
# daily puzzle, so no guide hand or reward glow moves on the home screen; the level is opened by a
# click on the first collection's card. Needs xvfb-run and xdotool (apt-get install xvfb xdotool);
# MOSIVO names the game binary (default: build/mosivo); FRAME_REPORT=0 for a build whose game does not
# log its frames on SIGUSR1 (the frames are then not counted).
#   bench/idle-cpu.sh [SECONDS] [RUNS]
# Prints one line per case and run: the CPU share of the process and of its main thread (the frames;
# the rest is mostly the sound mixer's thread playing the music), the frames stepped and presented.
set -eu
TICKS=$(getconf CLK_TCK)
NOW="2026-12-23 11:00:00"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

if [ "${1:-}" = --inner ]; then
    # One case, on the Xvfb display xvfb-run made: NAME DATA CLICK SECONDS GAME
    name=$2; data=$3; click=$4; measure=$5; game=$6
    "$game" --data-dir "$data" --seed 7 --now "$NOW" >/dev/null 2>&1 &
    pid=$!
    sleep 8  # start-up and the home screen's opening
    if [ "$click" = yes ]; then
        window=$(xdotool search --sync --name Mosivo | head -n 1)
        xdotool mousemove --window "$window" 270 250 click 1
        sleep 6  # the level opens and its opening animations end
    fi
    sleep 2
    report=${FRAME_REPORT:-1}
    [ "$report" = 1 ] && kill -USR1 $pid
    before=$(ticks $pid); mainBefore=$(ticks $pid/task/$pid); start=$(date +%s.%N)
    sleep "$measure"
    after=$(ticks $pid); mainAfter=$(ticks $pid/task/$pid); end=$(date +%s.%N)
    [ "$report" = 1 ] && kill -USR1 $pid && sleep 1
    kill -TERM $pid; wait $pid || true
    # The two "frames so far" lines the game logged at the start and the end of the measurement.
    counts=$(grep -o 'frames so far: [0-9]* frames stepped, [0-9]* presented' "$data/log.txt" |
             awk '{ s[NR] = $4; p[NR] = $7 } END { if (NR >= 2) printf "%d %d", s[NR] - s[NR-1], p[NR] - p[NR-1]; else printf "? ?" }')
    awk -v a="$after" -v b="$before" -v ma="$mainAfter" -v mb="$mainBefore" -v s="$start" -v e="$end" -v t="$TICKS" \
        -v n="$name" -v c="$counts" \
        'BEGIN { split(c, f, " "); d = e - s
                 printf "%-16s %6.2f %% of a core over %.0f s (main thread %.2f %%), %s frames stepped, %s presented (%.2f a second)\n",
                        n, 100 * (a - b) / t / d, d, 100 * (ma - mb) / t / d, f[1], f[2], f[2] / d }'
    exit 0
fi

MEASURE=${1:-30}
RUNS=${2:-1}
GAME=$(realpath "${MOSIVO:-build/mosivo}")
[ -x "$GAME" ] || { echo "no game binary at $GAME (set MOSIVO)" >&2; exit 2; }
for tool in xvfb-run xdotool; do
    command -v $tool >/dev/null || { echo "$tool is missing: apt-get install xvfb xdotool" >&2; exit 2; }
done
SELF=$(realpath "$0")

# The player's store, made once by headless autoplay.
PLAYER=$(mktemp -d)
trap 'rm -rf "$PLAYER"' EXIT
headless() { SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$GAME" --headless --data-dir "$PLAYER" --seed 7 "$@" >/dev/null 2>&1; }
headless --now "2026-12-23 10:00:00" --autoplay --levels 4
headless --now "2026-12-23 10:30:00" --autoplay --mode daily-puzzle --levels 1

for run in $(seq 1 "$RUNS"); do
    for driver in software opengl; do
        for screen in home level; do
            data=$(mktemp -d)
            cp -r "$PLAYER"/. "$data"/
            rm -f "$data/log.txt"
            click=no; [ $screen = level ] && click=yes
            SDL_RENDER_DRIVER=$driver SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" \
                "$SELF" --inner "$screen, $driver" "$data" $click "$MEASURE" "$GAME"
            rm -rf "$data"
        done
    done
done
