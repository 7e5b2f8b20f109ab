#!/usr/bin/env bash
# How a screenshot looks to a player who tells red from green poorly: each PNG given is
# written again through the 3 x 3 colour matrices of protanopia and deuteranopia (Machado,
# Oliveira and Fernandes 2009, full severity), beside the original, as NAME.protan.png and
# NAME.deutan.png. Needs ImageMagick (apt-get install imagemagick).
#   bash tools/shots/color_blind.sh SHOT.png [SHOT.png ...]
set -euo pipefail
# Debian's ImageMagick, before any other program of the same name on the PATH.
im=/usr/bin/convert
[[ -x $im ]] || im=$(command -v convert) || { echo "needs ImageMagick: apt-get install imagemagick" >&2; exit 1; }
protan="0.152286 1.052583 -0.204868 0.114503 0.786281 0.099216 -0.003882 -0.048116 1.051998"
deutan="0.367322 0.860646 -0.227968 0.280085 0.672501 0.047413 -0.011820 0.042940 0.968881"
for shot in "$@"; do
    base=${shot%.png}
    # The matrices work on linear light: undo the sRGB curve, mix, put it back.
    "$im" "$shot" -colorspace RGB -color-matrix "$protan" -colorspace sRGB "$base.protan.png"
    "$im" "$shot" -colorspace RGB -color-matrix "$deutan" -colorspace sRGB "$base.deutan.png"
    echo "$base.protan.png $base.deutan.png"
done
