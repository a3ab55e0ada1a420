# The extras screens' pictures, drawn with ImageMagick from the demo's own art: the gallery's
# pages (base look and lit look), its thumbnails of the CGs, the locked plate and the digits of
# the seen percentage. Masks lie right of their pictures; white shows the picture.
set(extras_font ${window_font})

# Thumbnails of the CGs, 170x128: the backgrounds and the composite "#HILL_HOUSE".
add_custom_command(
  OUTPUT ${art}/th_hill.png ${art}/th_house.png ${art}/th_room.png ${art}/th_eve.png
  COMMAND ${QRL_CONVERT} ${art}/bg_hill.png -resize 170x128! ${art}/th_hill.png
  COMMAND ${QRL_CONVERT} ${art}/bg_room.jpg -resize 170x128! ${art}/th_room.png
  COMMAND ${QRL_CONVERT} ${art}/bg_eve.png -resize 170x128! ${art}/th_eve.png
  COMMAND ${QRL_CONVERT} ${art}/bg_hill.png
          ( ${art}/pt_house.png -crop 160x140+0+0 +repage
            ( ${art}/pt_house.png -crop 160x140+160+0 +repage )
            -alpha off -compose copy_opacity -composite )
          -compose over -geometry +560+300 -composite -resize 170x128! ${art}/th_house.png
  DEPENDS ${art}/bg_hill.png ${art}/bg_room.jpg ${art}/bg_eve.png ${art}/pt_house.png
  VERBATIM)
set(thumbs ${art}/th_hill.png ${art}/th_house.png ${art}/th_room.png ${art}/th_eve.png)

# A page: title, the two view buttons, the way back, the sign of the seen percentage (or
# none); `lit` draws the buttons lit and the thumbnails bright, as the hover look. The unlit
# thumbnails are dimmed by scaling every channel alike, which keeps each colour's hue and depth
# (a lightness change would turn pale colours deep: the pale sun a strong yellow).
function(qrl_extras_page name title lit percent)
  if(lit)
    set(button "#5a70c0")
    set(bright 1)
  else()
    set(button "#26305a")
    set(bright 0.55)
  endif()
  set(sign)
  if(NOT percent STREQUAL "none")
    set(sign -annotate +652+556 ${percent})
  endif()
  set(slots)
  set(x 25)
  foreach(thumb IN LISTS ARGN)
    list(APPEND slots ( ${thumb} -evaluate multiply ${bright} ) -geometry +${x}+200 -composite)
    math(EXPR x "${x} + 190")
  endforeach()
  qrl_art(${name}
    -size 800x600 "gradient:#1c2340-#0b0e1c" -font ${extras_font}
    -fill "#e8ecff" -pointsize 34 -annotate +40+72 ${title}
    -fill ${button} -stroke "#8090c8" -strokewidth 2
    -draw "roundrectangle 520,30 640,72 8,8" -draw "roundrectangle 650,30 770,72 8,8"
    -draw "roundrectangle 40,530 200,575 8,8"
    -stroke none -fill "#e0e6ff" -pointsize 20
    -annotate +565+59 "CG" -annotate +680+59 "シーン" -annotate +90+560 "もどる"
    ${sign}
    ${slots})
endfunction()
qrl_extras_page(ex_cg "おまけ　CG" OFF "%" ${thumbs})
qrl_extras_page(ex_cg2 "おまけ　CG" ON "%" ${thumbs})
qrl_extras_page(ex_sc "おまけ　シーン" OFF none ${art}/th_house.png)
qrl_extras_page(ex_sc2 "おまけ　シーン" ON none ${art}/th_house.png)
foreach(page ex_cg ex_cg2 ex_sc ex_sc2)
  add_custom_command(OUTPUT ${art}/${page}.png DEPENDS ${thumbs} APPEND)
endforeach()

# The plate over a CG not seen yet.
qrl_art(ex_lock
  ( -size 170x128 "gradient:#3a3f55-#23273a" -font ${extras_font} -fill "#9098b8"
    -pointsize 48 -gravity center -annotate +0+0 "？" )
  ( -size 170x128 xc:white )
  +append)

# Ten digits of 16x24 one above the other, their mask right of them.
set(digits)
foreach(d RANGE 9)
  math(EXPR y "${d} * 24 + 20")
  list(APPEND digits -annotate +2+${y} ${d})
endforeach()
qrl_art(ex_num
  ( -size 16x240 xc:black -font ${extras_font} -pointsize 22 -fill "#ffe08a" ${digits} )
  ( -size 16x240 xc:black -font ${extras_font} -pointsize 22 -fill white ${digits} )
  +append)

set(extras_art ${art}/ex_cg.png ${art}/ex_cg2.png ${art}/ex_sc.png ${art}/ex_sc2.png
    ${art}/ex_lock.png ${art}/ex_num.png)

# The recollection screen (the normal look and the lit look): group tabs, the grid's panel,
# the slot list, the ten slot cells, the slot name and the buttons; and the sub-tab strip
# (normal cells left, current cells right).
function(qrl_recollection_screen name lit)
  if(lit)
    set(fill "#5a70c0")
    set(cell "#8a9ae0")
  else()
    set(fill "#26305a")
    set(cell "#303a66")
  endif()
  set(cells)
  foreach(d RANGE 9)
    math(EXPR x1 "72 + 44 * ${d} + 2")
    math(EXPR x2 "${x1} + 39")
    math(EXPR n "${d} + 1")
    # The number centred in its 39-pixel cell: one digit is about 10 pixels wide at 18.
    if(n LESS 10)
      math(EXPR tx "${x1} + 15")
    else()
      math(EXPR tx "${x1} + 9")
    endif()
    list(APPEND cells -fill ${cell} -draw "roundrectangle ${x1},516 ${x2},554 6,6"
         -fill "#e0e6ff" -pointsize 18 -annotate +${tx}+541 ${n})
  endforeach()
  qrl_art(${name}
    -size 800x600 "gradient:#241c3a-#0c0a18" -font ${extras_font}
    -fill "#e8ecff" -pointsize 30 -annotate +24+56 "回想"
    -stroke "#8090c8" -strokewidth 2 -fill ${fill}
    -draw "roundrectangle 18,83 154,141 8,8" -draw "roundrectangle 166,83 302,141 8,8"
    -fill "#141028" -draw "roundrectangle 14,145 514,505 8,8"
    -draw "roundrectangle 558,145 786,505 8,8" -draw "roundrectangle 80,560 402,584 4,4"
    -fill ${fill} -draw "roundrectangle 561,547 670,588 8,8"
    -draw "roundrectangle 674,547 783,588 8,8" -draw "roundrectangle 674,510 776,533 6,6"
    -draw "roundrectangle 418,559 519,586 6,6"
    -stroke none ${cells}
    -fill "#e0e6ff" -pointsize 22 -annotate +56+120 "本編" -annotate +204+120 "番外"
    -pointsize 18 -annotate +594+574 "もどる" -annotate +712+574 "再生"
    -pointsize 14 -annotate +706+527 "クリア" -annotate +450+578 "名前")
endfunction()
qrl_recollection_screen(ss_kaiso OFF)
qrl_recollection_screen(ss_kaiso2 ON)
qrl_art(ss_kaiso_p
  -size 56x116 xc:black -font ${extras_font} -stroke "#8090c8" -strokewidth 1
  -fill "#26305a" -draw "roundrectangle 1,1 26,56 5,5" -draw "roundrectangle 1,59 26,114 5,5"
  -fill "#5a70c0" -draw "roundrectangle 29,1 54,56 5,5" -draw "roundrectangle 29,59 54,114 5,5"
  -stroke none -fill "#e0e6ff" -pointsize 16
  -annotate +6+35 "前" -annotate +6+93 "後" -annotate +34+35 "前" -annotate +34+93 "後")
list(APPEND extras_art ${art}/ss_kaiso.png ${art}/ss_kaiso2.png ${art}/ss_kaiso_p.png)
