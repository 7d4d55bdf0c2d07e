#!/bin/bash
# A user's walk-through of the desktop application under Xvfb, taking the README's pictures:
#   docs/vemo-open.png           a slicer's CLI file (a real part from ../shared/data/cli, else the
#                                sample part) opened with File > Open... (Ctrl+O): its first layer
#                                shown at once, fitted to the window
#   docs/vemo-navigator.png      the sample part on layer 150, chosen in the layer navigator, with
#                                the layer information, the legend and the cursor position
#   docs/vemo-export-dialog.png  File > Export SPF File: the scan options with 5 mm islands and two
#                                contour scans, hatch space 0.5 mm, and the preview of the first layer
#   docs/vemo-build-estimate.png Tool > Build Estimate... of the written SPF file
#   docs/vemo-preview.png        the written SPF file previewed in simulation mode
#   docs/vemo-detail.png         the test sample's ring (Tool > Create a sample), layer 50 zoomed
#                                into with the mouse wheel: the scan vectors drawn antialiased
# Usage: docs/walkthrough.sh [BUILD_DIR]   (a build with -DVEMO_BUILD_APP=ON)
# Needs Xvfb, xdotool and ImageMagick; positions are those of the English interface on a 1280x800
# screen.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
DOCS=$ROOT/docs
WORK=$(mktemp -d)
"$BUILD"/vemo-make-sample "$WORK" >/dev/null
REAL=${VEMO_SHARED_DATA:-$ROOT/../shared/data}/cli/s_MiniCooper_ex.cli
[ -f "$REAL" ] && cp "$REAL" "$WORK"/ || REAL=$WORK/plate.cli
export DISPLAY=:78
Xvfb :78 -screen 0 1280x800x24 >/dev/null 2>&1 &
XPID=$!
trap 'kill $APID $XPID 2>/dev/null; rm -rf "$WORK"' EXIT
sleep 1.5
(cd "$WORK" && VEMO_LANG=en LANG=C.UTF-8 exec "$BUILD"/vemo) >/dev/null 2>&1 &
APID=$!
sleep 3
open_file() {                         # File > Open... by its key, the file's name typed
  xdotool mousemove 400 300 click 1
  xdotool key ctrl+o
  sleep 1.2
  xdotool type "$1"
  xdotool key Return
  sleep 1.5
}
jump_to() {                           # the navigator's layer box
  xdotool mousemove 900 110 click --repeat 3 1
  xdotool key ctrl+a
  xdotool type "$1"
  xdotool key Return
  sleep 1
}

open_file "$WORK/$(basename "$REAL")"
xdotool key Escape                    # the verify question: No
sleep 1.5
xdotool mousemove 520 300             # the cursor position shows in the status bar
sleep 0.5
import -window root "$DOCS"/vemo-open.png

open_file "$WORK"/plate.cli
xdotool key Return                    # close the part open before: Yes
sleep 1
xdotool key Escape                    # verify: No
sleep 1.5
jump_to 150
xdotool mousemove 560 380
sleep 0.5
import -window root "$DOCS"/vemo-navigator.png

xdotool mousemove 28 8 click 1        # File
sleep 1
xdotool mousemove 87 119 click 1      # Export SPF File
sleep 1.5
xdotool key Return                    # save as plate.spf beside the part
sleep 1.5
set_field() {                         # a field of the export options: x, y, value
  xdotool mousemove $1 $2 click --repeat 3 1
  xdotool key ctrl+a
  xdotool type "$3"
  xdotool key Tab
}
set_field 350 137 "0.5"               # hatch space
set_field 646 338 "5"                 # island size: a chessboard of 5 mm islands
set_field 646 438 "2"                 # two contour scans
xdotool mousemove 900 700
sleep 1
import -window root "$DOCS"/vemo-export-dialog.png
xdotool mousemove 863 610 click 1     # OK: the export runs, the SPF file opens fitted
sleep 3
xdotool mousemove 272 8 click 1       # Tool
sleep 1
xdotool mousemove 326 143 click 1     # Build Estimate...: the written file read layer by layer
sleep 4
import -window root "$DOCS"/vemo-build-estimate.png
xdotool mousemove 1028 656 click 1    # Close
sleep 0.5
xdotool mousemove 206 8 click 1       # Preview
sleep 1
xdotool mousemove 250 119 click 1     # Simulation Mode
sleep 0.5
xdotool mousemove 394 34 click 1      # start the SPF preview
sleep 4.5
xdotool mousemove 700 600
import -window root "$DOCS"/vemo-preview.png
xdotool mousemove 419 34 click 1      # pause
xdotool mousemove 206 8 click 1
sleep 1
xdotool mousemove 250 119 click 1     # Simulation Mode off again
sleep 0.5

xdotool mousemove 272 8 click 1       # Tool
sleep 1
xdotool mousemove 390 119 click 1     # Create a sample with border offset
sleep 1.5
for y in 416 444; do                  # hatch space and offset 0.4 mm
  xdotool mousemove 852 $y click --repeat 3 1
  xdotool key ctrl+a
  xdotool type "0.4"
done
xdotool mousemove 860 512 click 1     # Create
sleep 1.5
xdotool key ctrl+a
xdotool type "$WORK/ring.spf"
xdotool key Return
sleep 3
xdotool mousemove 584 512 click 1     # OK
sleep 1
open_file "$WORK"/ring.spf
xdotool key Return                    # close the part: Yes
sleep 1.5
jump_to 50
xdotool mousemove 700 260
for i in 1 2 3 4 5 6 7 8; do xdotool click 4; sleep 0.2; done   # the wheel zooms about the pointer
sleep 1
import -window root "$DOCS"/vemo-detail.png
