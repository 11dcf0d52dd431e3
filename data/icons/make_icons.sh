#!/bin/sh
# Draws the application icon at the hicolor theme sizes with ImageMagick.
# The shapes are the ones of quillsed.svg (256 units square), drawn 4 times
# larger and scaled down for smooth edges.   data/icons/make_icons.sh
set -eu
cd "$(dirname "$0")"
convert=/usr/bin/convert  # /usr/local/bin/convert may be a stand-in

page='M44 18 H168 L212 62 V226 a12 12 0 0 1 -12 12 H44 a12 12 0 0 1 -12 -12 V30 a12 12 0 0 1 12 -12 Z'
fold='M168 18 V50 a12 12 0 0 0 12 12 H212'
feather='M238 26 C196 34 150 78 126 150 L120 198 L146 164 C206 138 236 84 238 26 Z'
shaft='M232 34 C190 80 156 130 122 196'

"$convert" -size 1024x1024 xc:none \
  -draw "affine 4,0,0,4,0,0 stroke-linejoin round fill white stroke #1f4e79 stroke-width 10 path '$page'" \
  -draw "affine 4,0,0,4,0,0 stroke-linejoin round fill #dbe5f0 stroke #1f4e79 stroke-width 10 path '$fold'" \
  -draw "affine 4,0,0,4,0,0 stroke-linecap round stroke-width 14 stroke #1f4e79 line 62,88 150,88 line 62,122 124,122 line 62,190 92,190" \
  -draw "affine 4,0,0,4,0,0 stroke-linecap round stroke-width 14 stroke #c0392b line 62,156 100,156" \
  -draw "affine 4,0,0,4,0,0 stroke-linejoin round fill #f0b400 stroke #7a5200 stroke-width 7 path '$feather'" \
  -draw "affine 4,0,0,4,0,0 stroke-linecap round fill none stroke #7a5200 stroke-width 6 path '$shaft'" \
  big.png
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$size"
  "$convert" big.png -filter Lanczos -resize "${size}x${size}" -strip "$size/quillsed.png"
done
rm big.png
