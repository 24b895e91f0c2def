#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Flipping at any speed, as the reader sees it from outside (bench/viewer's probe):
# - Right held for 5 s through a 200-page ZIP of 1800x2560 JPEGs, the X server repeating it 25
#   times a second: spreads shown per second while held, and the time from the release to the
#   last change of the picture (the final spread on screen); MComix the same with Page_Down, its
#   key for the next page, showing two pages (its D key), in the same run;
# - the page slider dragged from end to end over 1 s through a 1000-page ZIP: the same two
#   figures (MComix has no page slider in its window: ours alone);
# - beside each, the longest answer to _NET_WM_PING (the UI thread's event loop), and the same
#   pings to an idle X client of the probe's own (the machine's floor); and djpeg decoding a page
#   pair (two pages, one after the other), what the release to the final spread is held against.
#
#   bench/flip/run.sh [rounds] [hold ms] [drag ms]
#
# Defaults: 3 rounds, 5000 ms, 1000 ms. Runs under a private Xvfb; the load is printed.
source "$(dirname "$0")/../viewer/common.sh"
rounds=${1:-3}
holdMs=${2:-5000}
dragMs=${3:-1000}

need_packages mcomix
build_tools
start_xvfb
held=$(make_zip_book 200 1800 2560)
dragged=$(make_zip_book 1000 1800 2560)
page=$(page_jpeg 1800 2560 "${PALETTE[0]}")

# One hold or drag on a fresh viewer (or MComix) showing BOOK; prints the probe's lines.
run_once() {
    local program=$1 book=$2 action=$3
    local pid
    if [[ $program == viewer ]]; then
        local exe
        exe=$(viewer_box)
        start_viewer "$exe" "$book"
        "$TOOLS/probe" settle "$VIEWER_PID"
        pid=$VIEWER_PID
    else
        start_mcomix "$book"
        pid=$VIEWER_PID
    fi
    case $action in
    hold) "$TOOLS/probe" hold "$pid" --key "$([[ $program == viewer ]] && echo Right || echo Page_Down)" \
        --ms "$holdMs" --ping ;;
    # The page slider of a 1600 x 1000 window: its groove 35 px above the bottom, from the left
    # edge to the size grip.
    drag) "$TOOLS/probe" drag "$pid" --from 4,965 --to 1580,965 --ms "$dragMs" --ping ;;
    esac
    stop_viewer
}

field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' | head -n1; }
rows=()
for ((r = 1; r <= rounds; r++)); do
    load=$(cut -d' ' -f1 /proc/loadavg)
    floor=$("$TOOLS/probe" floor --ms 3000 | awk '{ print $(NF - 4) }')
    pair=$(awk -v a="$(djpeg_ms "$page" 5)" 'BEGIN { print 2 * a }')
    for case in "viewer hold $held" "mcomix hold $held" "viewer drag $dragged"; do
        read -r program action book <<<"$case"
        out=$(run_once "$program" "$book" "$action")
        echo "== round $r, $program $action: $out" | tr '\n' ' '
        echo
        perSecond=$(grep -o '(\S* per second)' <<<"$out" | tr -d '(' | cut -d' ' -f1)
        final=$(grep -o 'release to final \S*' <<<"$out" | awk '{ print $4 }')
        ping=$(grep -o 'longest answer to a ping: \S*' <<<"$out" | awk '{ print $NF }')
        rows+=("$(printf '%-6s %-8s %-6s %10s %12s %10s %10s %12s %8s' "$r" "$program" "$action" "$perSecond" "$final" "$pair" "$ping" "$floor" "$load")")
    done
done
echo
echo "flipping: Right (MComix: Page_Down) held ${holdMs} ms, 25 repeats a second, 200-page ZIP; page slider dragged end to end over ${dragMs} ms, 1000-page ZIP; 1800x2560 JPEG pages; $(nproc) cores"
printf '%-6s %-8s %-6s %10s %12s %10s %10s %12s %8s\n' round program action "shown/s" "release ms" "pair djpeg" "ping ms" "idle ping ms" load
printf '%s\n' "${rows[@]}"
