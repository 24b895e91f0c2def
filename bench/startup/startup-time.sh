#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up time of the viewer: from starting the executable to its main window being shown
# (mapped and visible on the X server), under a private Xvfb. Each run uses a fresh copy of the
# executable in a scratch folder (no settings file, so nothing remembered is reopened) and its
# own runtime folder, so no other viewer is met. Prints every run and the median.
#
#   bench/startup/startup-time.sh [executable] [runs] [-- arguments for the viewer]
#
# executable defaults to build/duofolio, runs to 5. Needs Xvfb and xdotool.
set -euo pipefail

binary=${1:-build/duofolio}
runs=${2:-5}
shift $(( $# >= 2 ? 2 : $# ))
[[ ${1:-} == -- ]] && shift
viewer_args=("$@")

[[ -x $binary ]] || { echo "no executable at $binary (build first)" >&2; exit 1; }
binary=$(realpath "$binary")
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

scratch=$(mktemp -d)
xvfb_pid=
viewer_pid=
cleanup() {
    [[ -n $viewer_pid ]] && kill "$viewer_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

# -displayfd: Xvfb picks a free display and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $scratch/display ]] && break; sleep 0.05; done
[[ -s $scratch/display ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"
export QT_QPA_PLATFORM=xcb

times=()
for run in $(seq "$runs"); do
    box="$scratch/run$run"
    mkdir -p "$box/runtime"
    chmod 700 "$box/runtime"
    ln "$binary" "$box/duofolio" 2>/dev/null || cp "$binary" "$box/duofolio"
    start=$(date +%s%N)
    XDG_RUNTIME_DIR="$box/runtime" "$box/duofolio" "${viewer_args[@]}" >/dev/null 2>&1 &
    viewer_pid=$!
    until xdotool search --onlyvisible --pid "$viewer_pid" --name '^Duofolio ' >/dev/null 2>&1; do
        kill -0 "$viewer_pid" 2>/dev/null || { echo "the viewer ended before showing a window" >&2; exit 1; }
        sleep 0.005
    done
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    times+=("$ms")
    echo "run $run: $ms ms"
    kill "$viewer_pid"
    wait "$viewer_pid" 2>/dev/null || true
    viewer_pid=
done

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "median of $runs runs: $median ms (start to main window shown)"
