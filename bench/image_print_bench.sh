#!/usr/bin/env bash
# Pages of images through each build of the driver and through Ghostscript's
# PCL-XL colour device: pdf_print_bench.sh on a PDF of image pages that
# Ghostscript makes here from a PostScript program. Two kinds of page:
#   drawn   a photo-like picture, a picture drawn as strips, an index-colour
#           image and a 1-bit image on each page;
#   photos  real photographs (JPEG, 1365 x 1074 and 3088 x 2056 pixels) from
#           the lomiri-wallpapers-16.04 package, one a page, alternately.
# Run by hand on a release build; never part of the test run.
#
#   bench/image_print_bench.sh [PAGES] [DPI] [drawn|photos]
#   (defaults: 5 pages, 600 dots per inch, drawn; ZK_PRINT_SET as for
#   pdf_print_bench.sh, default 330=1: the drivers compress images by VEKA,
#   330=2 by JPEG)
set -euo pipefail
cd "$(dirname "$0")/.."
pages=${1:-5}
dpi=${2:-600}
kind=${3:-drawn}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
photos=/usr/share/backgrounds
if [ "$kind" = photos ]; then
  cat >"$work/images.ps" <<'EOF'
%!PS
% One photograph (file, width, height) 7.5 inches wide at the top of the page.
/photo {
  /h exch def /w exch def /f exch def
  gsave 36 756 540 h mul w div sub translate 540 540 h mul w div scale
  /DeviceRGB setcolorspace
  << /ImageType 1 /Width w /Height h /BitsPerComponent 8 /Decode [0 1 0 1 0 1]
     /ImageMatrix [w 0 0 h neg 0 h] /DataSource f (r) file /DCTDecode filter >> image
  grestore } def
EOF
  for ((p = 1; p <= pages; ++p)); do
    if ((p % 2)); then
      echo "($photos/Picture_1A_by_freespace.jpg) 1365 1074 photo showpage" >>"$work/images.ps"
    else
      echo "($photos/aitzgorri_by_Aitzol_Berasategi.jpg) 3088 2056 photo showpage" >>"$work/images.ps"
    fi
  done
  gs -q -dNOPAUSE -dBATCH -dSAFER --permit-file-read="$photos/" -sDEVICE=pdfwrite -sOutputFile="$work/images.pdf" \
    "$work/images.ps"
  ZK_PRINT_SET=${ZK_PRINT_SET-330=1} bash bench/pdf_print_bench.sh "$work/images.pdf" "1-$pages" "$dpi"
  exit
fi

cat >"$work/images.ps" <<'EOF'
%!PS-Adobe-3.0
/pictures {
  % A photo-like picture: gradients with a fine texture, 600 x 400 pixels.
  /w 600 def /h 400 def /row w 3 mul string def /y 0 def
  gsave 36 380 translate 540 360 scale
  w h 8 [w 0 0 h neg 0 h]
  { 0 1 w 1 sub { /x exch def
      row x 3 mul x 255 mul w idiv put
      row x 3 mul 1 add y 255 mul h idiv put
      row x 3 mul 2 add x y add 7 mul x y mul 3 mod add 256 mod put } for
    /y y 1 add def row }
  false 3 colorimage
  grestore
  % The same kind of picture as eight strips of 400 x 20 pixels.
  0 1 7 { /s exch def
    /w 400 def /h 20 def /row w 3 mul string def /y 0 def
    gsave 36 200 s 20 mul sub translate 300 20 scale
    w h 8 [w 0 0 h neg 0 h]
    { 0 1 w 1 sub { /x exch def
        row x 3 mul 255 x 255 mul w idiv sub put
        row x 3 mul 1 add s 20 mul y add 255 mul 160 idiv put
        row x 3 mul 2 add x 2 mul 256 mod put } for
      /y y 1 add def row }
    false 3 colorimage
    grestore } for
  % An index-colour image and a 1-bit image.
  gsave 360 60 translate 200 100 scale
  [/Indexed /DeviceRGB 3 <FF0000 00A000 0000FF FFFF00>] setcolorspace
  << /ImageType 1 /Width 64 /Height 32 /BitsPerComponent 8 /Decode [0 255]
     /ImageMatrix [64 0 0 -32 0 32]
     /DataSource { 64 string 0 1 63 { 1 index exch dup 16 idiv 4 mod put } for } >> image
  grestore
  gsave 360 180 translate 100 100 scale
  32 32 1 [32 0 0 -32 0 32] { <F0F0F0F0> } image
  grestore
} def
EOF
for ((p = 1; p <= pages; ++p)); do echo "pictures showpage" >>"$work/images.ps"; done
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dAutoFilterColorImages=false -dColorImageFilter=/FlateEncode \
  -sOutputFile="$work/images.pdf" "$work/images.ps"
ZK_PRINT_SET=${ZK_PRINT_SET-330=1} bash bench/pdf_print_bench.sh "$work/images.pdf" "1-$pages" "$dpi"
