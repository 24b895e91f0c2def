# SPDX-License-Identifier: MIT
# Shared by the viewer benchmarks (bench/turn, bench/reloads, bench/launch, bench/memory), which
# run the real viewer under a private Xvfb and watch its window from outside with bench/viewer's
# probe. Sourced by bash; sets ROOT, BUILD, TOOLS, VIEWER and the functions below.
#
# Environment:
#   DUOFOLIO_BENCH_WORK   work folder for generated books (default /tmp/duofolio-bench), kept
#                         between runs: books are made once
#   DUOFOLIO_BENCH_EXE    viewer executable to measure instead of building one
#   DUOFOLIO_BENCH_FIT    1: bench/turn, bench/stall and bench/memory/against.sh turn fit on (the
#                         N key) before they measure, so spreads are shown, and reduced ahead,
#                         at the window's size
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD="$ROOT/build-bench-viewer"
TOOLS="$BUILD/bench-tools"
WORK=$(realpath -m "${DUOFOLIO_BENCH_WORK:-/tmp/duofolio-bench}")
VIEWER=
SCREEN_SIZE=1920x1080
# The settings file is the executable's path + ".ini"; the page cache reads its budget there.
CACHE_SECTION=cache
CACHE_KEY=budgetMiB

# Installs the Debian packages that are missing (the benchmarks' own tools only).
need_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "installing ${missing[*]}" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null ||
        { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null; }
}

# Builds the viewer in an optimised build of its own, and the probe, the page generator and
# the decode log beside it.
build_tools() {
    need_packages xvfb libx11-dev libxext-dev libxtst-dev libjpeg-dev libjpeg-turbo-progs zip
    if [[ -n ${DUOFOLIO_BENCH_EXE:-} ]]; then
        VIEWER=$(realpath "$DUOFOLIO_BENCH_EXE")
    else
        cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUOFOLIO_TESTS=OFF >/dev/null
        cmake --build "$BUILD" -j2 --target duofolio >&2
        VIEWER="$BUILD/duofolio"
    fi
    mkdir -p "$TOOLS"
    local here="$ROOT/bench/viewer"
    cc -O2 -Wall -o "$TOOLS/probe" "$here/probe.c" -lX11 -lXext -lXtst
    cc -O2 -Wall -o "$TOOLS/pagegen" "$here/pagegen.c"
    cc -O2 -Wall -shared -fPIC -o "$TOOLS/decodelog.so" "$here/decodelog.c" -ldl
    cc -O2 -Wall -shared -fPIC -o "$TOOLS/uibusy.so" "$here/uibusy.c" -ldl
    echo "viewer: $VIEWER ($(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?'))" >&2
}

SCRATCH=
XVFB_PID=
VIEWER_PID=
cleanup() {
    [[ -n $VIEWER_PID ]] && kill "$VIEWER_PID" 2>/dev/null || true
    [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
    wait 2>/dev/null || true
    [[ -n $SCRATCH ]] && rm -rf "$SCRATCH"
}
trap cleanup EXIT

# A private X server for this run; sets DISPLAY.
start_xvfb() {
    mkdir -p "$WORK"
    SCRATCH=$(mktemp -d "$WORK/run.XXXXXX")
    Xvfb -displayfd 3 -screen 0 "${SCREEN_SIZE}x24" -nolisten tcp -noreset 3>"$SCRATCH/display" 2>/dev/null &
    XVFB_PID=$!
    local i
    for i in $(seq 200); do [[ -s $SCRATCH/display ]] && break; sleep 0.05; done
    [[ -s $SCRATCH/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$SCRATCH/display")"
    export QT_QPA_PLATFORM=xcb
}

# A fresh place for one viewer run: a copy of the executable (its settings file and temp
# folder lie beside it), a settings file placing the window at 0,0 in 1600 x 1000 and giving
# the page cache its budget, its own runtime folder (so no other viewer is met) and HOME.
# Prints the copy's path.
viewer_box() {
    local budget=${1:-}
    local box
    box=$(mktemp -d "$SCRATCH/viewer.XXXXXX")
    mkdir -p "$box/runtime" "$box/home"
    chmod 700 "$box/runtime"
    ln "$VIEWER" "$box/duofolio" 2>/dev/null || cp "$VIEWER" "$box/duofolio"
    # the unpacking helper, beside the viewer where it is looked for
    local helper
    helper="$(dirname "$VIEWER")/duofolio-unpack"
    if [[ -x $helper ]]; then
        ln "$helper" "$box/duofolio-unpack" 2>/dev/null || cp "$helper" "$box/duofolio-unpack"
    fi
    {
        printf '[form]\ntop=0\nleft=0\nheight=1000\nwidth=1600\n'
        [[ -n $budget ]] && printf '[%s]\n%s=%s\n' "$CACHE_SECTION" "$CACHE_KEY" "$budget"
    } >"$box/duofolio.ini"
    echo "$box/duofolio"
}

# The command line that runs a viewer copy made by viewer_box on a book.
viewer_command() {
    local exe=$1 book=$2
    local box
    box=$(dirname "$exe")
    echo env "HOME=$box/home" "XDG_RUNTIME_DIR=$box/runtime" "XDG_CONFIG_HOME=$box/home/.config" "$exe" "$book"
}

# Starts a viewer copy on a book in the background; sets VIEWER_PID. Extra environment
# assignments may follow the book.
start_viewer() {
    local exe=$1 book=$2
    shift 2
    local box
    box=$(dirname "$exe")
    env "HOME=$box/home" "XDG_RUNTIME_DIR=$box/runtime" "XDG_CONFIG_HOME=$box/home/.config" "$@" \
        "$exe" "$book" >"$box/log" 2>&1 &
    VIEWER_PID=$!
}

# Starts MComix on a book in a home of its own, showing two pages as the viewer does (its D key;
# it shows one at a time unless told), and waits until it has settled; sets VIEWER_PID.
start_mcomix() {
    local book=$1 box
    box=$(mktemp -d "$SCRATCH/mcomix.XXXXXX")
    mkdir -p "$box/home" "$box/runtime" && chmod 700 "$box/runtime"
    env "HOME=$box/home" "XDG_CONFIG_HOME=$box/home/.config" "XDG_DATA_HOME=$box/home/.local/share" \
        "XDG_RUNTIME_DIR=$box/runtime" mcomix "$book" >/dev/null 2>&1 &
    VIEWER_PID=$!
    "$TOOLS/probe" settle "$VIEWER_PID"
    "$TOOLS/probe" act "$VIEWER_PID" key:d >/dev/null
}

# With DUOFOLIO_BENCH_FIT=1, turns fit on in the running viewer and waits for the picture.
fit_if_asked() {
    [[ ${DUOFOLIO_BENCH_FIT:-0} == 1 ]] || return 0
    "$TOOLS/probe" act "$VIEWER_PID" key:n >/dev/null
    echo "(fit on)"
}

# Ends the viewer (or the reference program) started last: asked first, killed after 3 s (MComix
# may not end on SIGTERM).
stop_viewer() {
    [[ -n $VIEWER_PID ]] || return 0
    kill "$VIEWER_PID" 2>/dev/null || true
    local i
    for i in $(seq 30); do
        case $(ps -o stat= -p "$VIEWER_PID" 2>/dev/null) in "" | Z*) break ;; esac # gone, or ended
        sleep 0.1
    done
    kill -9 "$VIEWER_PID" 2>/dev/null || true
    wait "$VIEWER_PID" 2>/dev/null || true
    VIEWER_PID=
}

# Page colours: each page is one flat colour (grained), neighbours two apart differ by at least
# 100 in some channel, so every turn changes nearly all of the picture. FIRST_COLOUR marks the
# first spread of a book made for the launch benchmark.
PALETTE=(c83232 32c832 3232c8 c8c832 32c8c8 646464 f0a028 28a0f0 20e060 8c28f0 f0f0f0 1e1e1e)
FIRST_COLOUR=e01ec8

# One JPEG per colour at a size, made once: prints its path.
page_jpeg() {
    local width=$1 height=$2 colour=$3
    local dir="$WORK/pages-${width}x${height}"
    local file="$dir/$colour.jpg"
    if [[ ! -s $file ]]; then
        mkdir -p "$dir"
        "$TOOLS/pagegen" "$width" "$height" "$colour" 10 "$((16#$colour))" | cjpeg -quality 90 >"$file.part"
        mv "$file.part" "$file"
    fi
    echo "$file"
}

# The pages' format for the books made next: jpg (the default), or avif (the same JPEG pages
# through avifenc, made once).
BOOK_FORMAT=jpg

# One page per colour at a size in BOOK_FORMAT, made once: prints its path.
page_file() {
    local width=$1 height=$2 colour=$3
    local jpeg
    jpeg=$(page_jpeg "$width" "$height" "$colour")
    [[ $BOOK_FORMAT == jpg ]] && { echo "$jpeg"; return; }
    local file="${jpeg%.jpg}.$BOOK_FORMAT"
    if [[ ! -s $file ]]; then
        case $BOOK_FORMAT in
        avif) avifenc -j 2 -s 8 "$jpeg" "$file.part.avif" >/dev/null ;;
        *) echo "no encoder for $BOOK_FORMAT" >&2; exit 1 ;;
        esac
        mv "$file.part.avif" "$file"
    fi
    echo "$file"
}

# Fills a folder with COUNT pages p0001.jpg ... (copies of the colour pages, in BOOK_FORMAT),
# the colours going round PALETTE in name order, the order in which the viewer lists a folder and
# zip is given the names. first=launch makes the first two pages FIRST_COLOUR, first=all every page.
fill_pages() {
    local dir=$1 count=$2 width=$3 height=$4 first=$5
    local i colour
    rm -rf "$dir"
    mkdir -p "$dir"
    for ((i = 0; i < count; i++)); do
        colour=${PALETTE[i % ${#PALETTE[@]}]}
        if [[ $first == all ]] || { [[ $first == launch ]] && ((i < 2)); }; then colour=$FIRST_COLOUR; fi
        cp "$(page_file "$width" "$height" "$colour")" "$(printf '%s/p%04d.%s' "$dir" $((i + 1)) "$BOOK_FORMAT")"
    done
}

# A folder book of COUNT pages at a size, made once; prints its path.
make_folder_book() {
    local count=$1 width=$2 height=$3 first=${4:-}
    local dir="$WORK/folder-${count}-${width}x${height}${first:+-$first}"
    [[ $BOOK_FORMAT == jpg ]] || dir+="-$BOOK_FORMAT"
    if [[ ! -f $dir.done ]]; then
        echo "making $dir" >&2
        fill_pages "$dir" "$count" "$width" "$height" "$first"
        touch "$dir.done"
    fi
    echo "$dir"
}

# A ZIP book of COUNT pages at a size (Deflate as zip makes it, entries in name order), made
# once; prints its path.
make_zip_book() {
    local count=$1 width=$2 height=$3 first=${4:-}
    local zip="$WORK/zip-${count}-${width}x${height}${first:+-$first}.zip"
    [[ $BOOK_FORMAT == jpg ]] || zip="${zip%.zip}-$BOOK_FORMAT.zip"
    if [[ ! -s $zip ]]; then
        echo "making $zip" >&2
        local stage="$WORK/stage.$$"
        fill_pages "$stage" "$count" "$width" "$height" "$first"
        (cd "$stage" && ls | zip -q "$zip.part" -@)
        mv "$zip.part" "$zip"
        rm -rf "$stage"
    fi
    echo "$zip"
}

# The environment that has the viewer log its UI thread's busy stretches (bench/viewer/uibusy.c)
# into a file; pass it to start_viewer after the book.
uibusy_env() {
    echo "LD_PRELOAD=$TOOLS/uibusy.so" "DUOFOLIO_BENCH_UIBUSY_LOG=$1" "DUOFOLIO_BENCH_UIBUSY_MIN_MS=0.5"
}

# What the UI thread did itself, from its busy stretches (uibusy log) set against the probe's
# turns (probe turn output): the longest stretch in the pauses between turns and the one in
# turns (each with the time the thread was on a core, as the system counts it, and the page
# faults taken in it; a stretch much longer than its time on a core was mostly spent waiting
# for one), the longest while no key had been pressed yet
# (with --ping), and the UI thread's work per turn (the stretches from the press to the new
# picture, summed; p50 / p90). A stretch belongs to a turn when it starts between the press and
# 100 ms after the new picture showed.
uibusy_summary() {
    local log=$1 turns=$2
    awk '
        FNR == NR {
            if ($1 == "turn" && $(NF - 2) == "pressed") { n++; press[n] = $NF; took[n] = $3 }
            if ($1 == "no" && $2 == "key" && $3 == "from") { quietFrom = $4; quietTo = $6 }
            next
        }
        {
            start = $1; length_ = $2; faults = $3; cpu = $7 + 0; inTurn = 0
            if (quietTo && start >= quietFrom && start <= quietTo && length_ > worstQuiet) { worstQuiet = length_; worstQuietCpu = cpu }
            for (i = 1; i <= n; i++)
                if (start >= press[i] && start <= press[i] + took[i] + 100) { inTurn = i; break }
            if (start < press[1]) next # before the first turn: the baseline
            if (inTurn) {
                if (start <= press[inTurn] + took[inTurn]) work[inTurn] += length_
                if (length_ > worstTurn) { worstTurn = length_; worstTurnFaults = faults; worstTurnCpu = cpu }
            } else if (length_ > worstPause) { worstPause = length_; worstPauseFaults = faults; worstPauseCpu = cpu }
        }
        END {
            for (i = 1; i <= n; i++) { # insertion sort: mawk has no asort
                v = work[i] + 0
                for (j = i - 1; j >= 1 && w[j] > v; j--) w[j + 1] = w[j]
                w[j + 1] = v
            }
            p50 = n ? w[int((n + 1) / 2)] : 0; p90 = n ? w[int(0.9 * n + 0.999999)] : 0
            printf "ui busy   longest in the pauses %.1f ms (%.1f ms on a core, %d page faults)  longest in a turn %.1f ms (%.1f ms on a core, %d page faults)\n", worstPause, worstPauseCpu, worstPauseFaults, worstTurn, worstTurnCpu, worstTurnFaults
            printf "ui work   per turn p50 %.1f ms  p90 %.1f ms (UI thread, press to new picture)\n", p50, p90
            if (quietTo) printf "ui busy   longest with no key pressed %.1f ms (%.1f ms on a core)\n", worstQuiet, worstQuietCpu
        }' "$turns" "$log"
}

median() {
    sort -n | awk '{ a[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

# Median wall time in ms of djpeg decoding one page to nothing (runs times).
djpeg_ms() {
    local page=$1 runs=${2:-9}
    "$TOOLS/probe" time "$runs" djpeg -outfile /dev/null "$page" | awk '/^median/ { print $2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "nan" }'
}
