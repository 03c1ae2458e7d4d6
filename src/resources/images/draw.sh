#!/usr/bin/env bash
# Draws the status animation frames, the logo and the program icon as SVG and
# converts them to the PNG files that resources.qrc embeds. Rerun after editing.
set -euo pipefail
cd "$(dirname "$0")"

# The status picture: the PC on the left, the logger's infra-red head on the
# right, and the pulses between them. $1 = file stem, $2 = pulse position
# (0 none, 1..5 from the PC towards the logger), $3 = screen colour, $4 = head flash.
frame() {
  local stem=$1 pulse=$2 screen=$3 flash=$4 pulses=""
  if [ "$pulse" -gt 0 ]; then
    local x=$((22 + pulse * 6))
    pulses="<circle cx='$x' cy='16' r='3' fill='#e02020'/><circle cx='$((x - 4))' cy='16' r='1.5' fill='#f08080'/>"
  fi
  local rays=""
  if [ "$flash" = 1 ]; then
    rays="<g stroke='#ff3030' stroke-width='2'><line x1='62' y1='16' x2='52' y2='16'/><line x1='62' y1='12' x2='53' y2='6'/><line x1='62' y1='20' x2='53' y2='26'/></g>"
  fi
  cat > "$stem.svg" <<SVG
<svg xmlns='http://www.w3.org/2000/svg' width='80' height='32'>
  <rect x='1' y='4' width='22' height='17' rx='2' fill='#c8c8c8' stroke='#404040'/>
  <rect x='4' y='7' width='16' height='11' fill='$screen'/>
  <rect x='8' y='22' width='8' height='3' fill='#808080'/>
  <rect x='4' y='25' width='16' height='3' fill='#a0a0a0' stroke='#404040' stroke-width='0.5'/>
  <rect x='64' y='3' width='14' height='26' rx='3' fill='#2f6f4f' stroke='#1a3a2a'/>
  <rect x='62' y='12' width='4' height='8' fill='#701010'/>
  $rays
  $pulses
</svg>
SVG
  convert -background none "$stem.svg" "$stem.png"
}

frame status_143 0 '#505050' 0
frame status_167 1 '#3070c0' 0
frame status_169 2 '#3070c0' 0
frame status_168 3 '#3070c0' 0
frame status_170 4 '#3070c0' 0
frame status_171 5 '#3070c0' 0
frame status_182 0 '#3070c0' 0
frame status_173 0 '#3070c0' 1

# The logo and the program icon: a logger body with a water drop.
logo() {
  local stem=$1 size=$2
  cat > "$stem.svg" <<SVG
<svg xmlns='http://www.w3.org/2000/svg' width='$size' height='$size' viewBox='0 0 64 64'>
  <rect x='10' y='6' width='36' height='52' rx='8' fill='#2f6f4f' stroke='#163626' stroke-width='2'/>
  <rect x='16' y='14' width='24' height='12' rx='2' fill='#d8f0e0'/>
  <path d='M28 16 l6 0' stroke='#2f6f4f' stroke-width='2'/>
  <path d='M46 30 C46 30 58 44 58 50 A8 8 0 0 1 42 50 C42 44 46 30 46 30 Z' fill='#2a7fd4' stroke='#10406a' stroke-width='1.5'/>
  <circle cx='28' cy='42' r='5' fill='#701010'/>
</svg>
SVG
  convert -background none "$stem.svg" "$stem.png"
}
logo logo 64
logo icon 32
