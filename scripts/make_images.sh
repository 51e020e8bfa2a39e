#!/bin/sh
# Draws the pictures of the resource script into res/images (ImageMagick). The PNG files are
# committed; run this again only to change a picture.
set -eu
out="$(dirname "$0")/../res/images"
mkdir -p "$out"
font=Liberation-Sans-Bold
# 16-colour pictures are written as 4-bit palette PNG files.
palette16="-strip -dither None -colors 16 -define png:bit-depth=4 -define png:color-type=3"

# Icon 1023 (32 x 32): a stopwatch with its crown, a side button and two hands.
convert -size 32x32 xc:none \
  -fill '#404040' -stroke none -draw 'rectangle 13,0 18,3' -draw 'rectangle 15,3 16,6' \
  -draw 'polygon 24,5 27,8 25,10 22,7' \
  -fill '#f4f4f4' -stroke black -strokewidth 2 -draw 'circle 16,18 16,6' \
  -stroke '#808080' -strokewidth 1 -draw 'line 16,8 16,9' -draw 'line 26,18 25,18' \
  -draw 'line 16,28 16,27' -draw 'line 6,18 7,18' \
  -stroke black -strokewidth 2 -draw 'line 16,18 16,11' \
  -stroke '#d00000' -draw 'line 16,18 22,22' \
  -fill black -stroke none -draw 'circle 16,18 17,18' \
  -strip "PNG32:$out/icon1023.png"

# The same stopwatch at 16 x 16, drawn for its size: icon 1024, and the small image of icon 1023.
small_stopwatch() {
  convert -size 16x16 xc:none \
    -fill '#404040' -stroke none -draw 'rectangle 6,0 9,1' -draw 'rectangle 7,1 8,3' \
    -fill '#f4f4f4' -stroke black -strokewidth 1 -draw 'circle 7.5,9 7.5,3' \
    -stroke black -draw 'line 7.5,9 7.5,5' \
    -stroke '#d00000' -draw 'line 7.5,9 10.5,11' \
    -strip "PNG32:$1"
}
small_stopwatch "$out/icon1024.png"
small_stopwatch "$out/icon1023-16.png"

# The desktop's icons of the larger sizes (the hicolor theme), drawn from the scalable icon, which
# is icon 1023 to scale (librsvg's rsvg-convert).
icons="$(dirname "$0")/../data/icons"
for size in 48 64 128; do
  rsvg-convert -w $size -h $size "$icons/kalvora.svg" -o "$icons/kalvora-$size.png"
done

# Bitmap 101 (48 x 17): the command-bar buttons Start All, Stop All, Reset All, 16 pixels each,
# on the command bar's grey.
convert -size 48x17 xc:'#c0c0c0' \
  -fill '#00a000' -stroke '#004000' -strokewidth 1 -draw 'polygon 4,2 13,8 4,14' \
  -fill '#e00000' -stroke '#600000' -draw 'rectangle 19,3 28,12' \
  -fill none -stroke '#000080' -strokewidth 2 -draw 'arc 34,2 45,13 -60,230' \
  -fill '#000080' -stroke none -draw 'polygon 41,0 46,4 40,7' \
  $palette16 "PNG8:$out/bitmap101.png"

# Bitmap 102 (316 x 145): the title picture of the timer-count dialog. The dialog shows its top
# left 235 x 133 pixels; the count box and OK sit at the lower right of that, so the name runs
# along the top, the stopwatch stands at the lower left and "Racers:" names the count box.
convert -size 316x145 xc:'#24508c' \
  -fill '#e8e8e8' -stroke none -draw 'rectangle 0,58 316,145' \
  -font "$font" -pointsize 38 -fill white -stroke none -annotate +88+44 'kalvora' \
  -fill '#404040' -draw 'rectangle 33,4 46,10' -draw 'rectangle 37,10 42,16' \
  -draw 'polygon 62,14 69,21 65,25 58,18' \
  -fill '#ffffff' -stroke black -strokewidth 3 -draw 'circle 40,52 40,18' \
  -stroke '#808080' -strokewidth 2 -draw 'line 40,22 40,27' -draw 'line 70,52 65,52' \
  -draw 'line 40,82 40,77' -draw 'line 10,52 15,52' \
  -stroke black -strokewidth 3 -draw 'line 40,52 40,30' \
  -stroke '#d00000' -strokewidth 2 -draw 'line 40,52 56,64' \
  -fill black -stroke none -draw 'circle 40,52 43,52' \
  -font "$font" -pointsize 13 -fill '#1c3c78' -annotate +12+110 'lap stopwatch' \
  -font Liberation-Sans -pointsize 13 -fill black -annotate +92+77 'Racers:' \
  $palette16 "PNG8:$out/bitmap102.png"

file "$out"/*.png "$icons"/*.png
