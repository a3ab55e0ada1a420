# The title's own screens, drawn with ImageMagick: the map of two places (its plain and lit
# looks, the hit map that names the regions by colour, a mask per region), the map's panels and
# buttons, the status page with its marks, and the day picture. Pictures drawn over others carry
# their mask below them (white shows the picture).

# The map: fields and a river, the hill (region 1, blue in the hit map) and the town (region 2,
# red). The lit look is the same land in warm light.
set(map_land -fill "#cfe6a8" -draw "rectangle 0,0 800,600"
    -fill "#9cc8e8" -draw "polygon 560,0 640,0 520,300 600,600 500,600 430,300"
    -fill "#7fae62" -draw "ellipse 400,250 80,55 0,360"
    -fill "#5d8d48" -draw "ellipse 400,235 40,30 0,360"
    -fill "#d9b68c" -draw "rectangle 45,100 155,200"
    -fill "#b04a3a" -draw "polygon 55,140 80,110 105,140" -draw "polygon 100,150 125,120 150,150"
    -fill "#efe3c8" -draw "rectangle 60,140 100,190" -draw "rectangle 105,150 145,195"
    -fill "#3a2a2a" -font ${window_font} -pointsize 20
    -annotate +365+330 "丘" -annotate +85+230 "町")
qrl_art(tr_base1a -size 800x600 xc:black ${map_land})
qrl_art(tr_base1b -size 800x600 xc:black ${map_land} -fill "#ffd070" -colorize 30%)
qrl_art(tr_hitmap -size 800x600 xc:black
        -fill "#0000ff" -draw "ellipse 400,250 90,65 0,360"
        -fill "#ff0000" -draw "rectangle 35,90 165,210")
qrl_art(tr_mask11 -size 800x600 xc:black -fill white -draw "ellipse 400,250 90,65 0,360")
qrl_art(tr_mask12 -size 800x600 xc:black -fill white -draw "rectangle 35,90 165,210")
# The rank plate at the map's foot.
qrl_art(tr_rank1 -size 160x80 xc:black
        -fill "#2b3a66" -stroke "#d8e0f8" -draw "roundrectangle 4,4 150,34 8,8"
        -stroke none -fill white -font ${window_font} -pointsize 16 -annotate +22+26 "ランク 1"
        -draw "roundrectangle 4,44 150,74 8,8")
# The markers of the two places.
function(qrl_map_marker name)
  qrl_art(${name} -size 32x80 xc:black
          -fill "#e04040" -stroke "#ffffff" -draw "circle 16,14 16,3"
          -stroke none -draw "polygon 8,20 24,20 16,38"
          -fill white -draw "circle 16,54 16,42" -draw "polygon 7,60 25,60 16,79")
endfunction()
qrl_map_marker(tr_sel1)
qrl_map_marker(tr_sel2)
# A list row (236x45) in two looks.
function(qrl_map_row name fill)
  qrl_art(${name} -size 236x90 xc:black
          -fill ${fill} -stroke "#d8e0f8" -strokewidth 2 -draw "roundrectangle 2,2 233,42 8,8"
          -stroke none -fill white -draw "roundrectangle 1,46 234,88 8,8")
endfunction()
qrl_map_row(tr_sel "#2b3a66")
qrl_map_row(tr_sel_om "#f6e6c4")
# The strip under the map that names the first pick. The pick's text is drawn 8 pixels down in
# glyph cells 36 pixels high, so the plate reaches below them.
qrl_art(tr_choice -size 340x104 xc:black
        -fill "#3b2f66" -stroke "#e0d0ff" -strokewidth 2 -draw "roundrectangle 1,1 338,50 8,8"
        -stroke none -fill white -font ${window_font} -pointsize 14 -annotate +12+33 "一つ目"
        -draw "roundrectangle 0,52 339,103 8,8")
# The confirmation panel and its two buttons.
qrl_art(tr_confirm -size 800x900 xc:black
        -fill "#1c2850" -stroke "#b8c8f0" -strokewidth 3 -draw "roundrectangle 195,140 605,430 16,16"
        -stroke none -fill white -font ${window_font} -pointsize 18
        -annotate +300+190 "この二か所に行く？"
        -draw "roundrectangle 194,589 606,881 16,16")
function(qrl_map_button name fill label)
  qrl_art(${name} -size 128x64 xc:black
          -fill ${fill} -stroke "#d8e0f8" -strokewidth 2 -draw "roundrectangle 1,1 126,30 8,8"
          -stroke none -fill white -font ${window_font} -pointsize 16 -annotate +48+22 ${label}
          -draw "roundrectangle 0,32 127,63 8,8")
endfunction()
qrl_map_button(tr_ok "#2b3a66" "決定")
qrl_map_button(tr_ok_om "#c0782c" "決定")
qrl_map_button(tr_ret "#2b3a66" "戻る")
qrl_map_button(tr_ret_om "#c0782c" "戻る")
set(map_art ${art}/tr_base1a.png ${art}/tr_base1b.png ${art}/tr_hitmap.png ${art}/tr_mask11.png
    ${art}/tr_mask12.png ${art}/tr_rank1.png ${art}/tr_sel1.png ${art}/tr_sel2.png
    ${art}/tr_sel.png ${art}/tr_sel_om.png ${art}/tr_choice.png ${art}/tr_confirm.png
    ${art}/tr_ok.png ${art}/tr_ok_om.png ${art}/tr_ret.png ${art}/tr_ret_om.png)

# The status page: a calendar of two columns of eight days, the rank, the gauge's frame.
qrl_art(st_base -size 800x600 "gradient:#f4ecd8-#d8c8a4"
        -fill "#3a2a2a" -font ${window_font} -pointsize 30 -annotate +40+70 "ようす"
        -pointsize 18 -annotate +200+214 "ランク" -annotate +200+283 "元気"
        -fill none -stroke "#7a6048" -strokewidth 2
        -draw "rectangle 314,264 740,288"
        -draw "rectangle 30,370 390,566" -draw "rectangle 398,370 758,566")
qrl_art(st_gage -size 12x40 xc:black -fill "#e07a30" -draw "rectangle 0,2 11,17"
        -fill white -draw "rectangle 0,22 11,37")
qrl_art(st_today -size 200x44 xc:black
        -fill "#ffe08a" -draw "roundrectangle 0,1 199,20 6,6"
        -fill "#3a2a2a" -font ${window_font} -pointsize 14 -annotate +8+16 "きょう"
        -fill white -draw "roundrectangle 0,23 199,42 6,6")
set(status_art ${art}/st_base.png ${art}/st_gage.png ${art}/st_today.png)
foreach(w RANGE 1 10)
  string(LENGTH "${w}" digits)
  set(name st_wnr${w})
  if(digits EQUAL 1)
    set(name st_wnr0${w})
  endif()
  qrl_art(${name} -size 100x44 xc:black
          -fill "#4a7ac0" -draw "roundrectangle 0,1 99,20 6,6"
          -fill white -font ${window_font} -pointsize 14 -annotate +30+16 "${w} 位"
          -draw "roundrectangle 0,23 99,42 6,6")
  list(APPEND status_art ${art}/${name}.png)
endforeach()
foreach(r RANGE 1 4)
  qrl_art(st_rank${r} -size 180x100 xc:black
          -fill "#8a3f5c" -stroke "#f0e8d8" -strokewidth 2 -draw "roundrectangle 2,2 177,47 10,10"
          -stroke none -fill white -font ${window_font} -pointsize 22 -annotate +60+34 "${r} 級"
          -draw "roundrectangle 1,51 178,98 10,10")
  list(APPEND status_art ${art}/st_rank${r}.png)
endforeach()

# The day picture in the screen's corner.
qrl_art(day01 -size 120x80 xc:black
        -fill "#fff4d6" -stroke "#c0782c" -strokewidth 2 -draw "roundrectangle 2,2 117,37 8,8"
        -stroke none -fill "#3a2a2a" -font ${window_font} -pointsize 18 -annotate +22+27 "一日目"
        -fill white -draw "roundrectangle 1,41 118,78 8,8")
list(APPEND status_art ${art}/day01.png)
