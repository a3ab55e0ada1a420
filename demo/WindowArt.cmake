# The message window's pictures, drawn with ImageMagick: the skin (colour above, opacity
# below) and its recolouring mask, the quick buttons in three looks, the click-wait cursor's
# frames, the auto-speed gauge and the name plate. Each picture's mask lies below it (or, for
# the gauge, right of it): white shows the picture.
set(window_font /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf)
if(NOT EXISTS ${window_font})
  set(window_font IPAGothic)
endif()
set(art ${work_dir}/art)

function(qrl_art name)
  add_custom_command(
    OUTPUT ${art}/${name}.png
    COMMAND ${CMAKE_COMMAND} -E make_directory ${art}
    COMMAND ${QRL_CONVERT} ${ARGN} -strip PNG24:${art}/${name}.png
    VERBATIM)
endfunction()

# The window: a deep blue panel with a light rim; the rim is more opaque than the inside.
qrl_art(sys_tw
  ( -size 760x160 "gradient:#24356a-#101834"
    -fill none -stroke "#b8c8f0" -strokewidth 3 -draw "roundrectangle 2,2 757,157 14,14" )
  ( -size 760x160 xc:black -fill "#a0a0a0" -stroke "#e8e8e8" -strokewidth 3
    -draw "roundrectangle 2,2 757,157 14,14" )
  -append)
# The part that takes the player's colour: the inside, not the rim.
qrl_art(sys_tw1 -size 760x160 xc:black -fill white -draw "roundrectangle 6,6 753,153 10,10")

# Quick buttons, 52x20 each in a row: skip, auto, quick save, quick load, backlog, settings,
# status.
set(button_labels "スキップ" "オート" "セーブ" "ロード" "ログ" "設定" "ようす")
function(qrl_buttons name fill)
  set(draw)
  set(mask)
  set(x 0)
  foreach(label IN LISTS button_labels)
    math(EXPR right "${x} + 51")
    math(EXPR text_x "${x} + 6")
    list(APPEND draw -fill ${fill} -stroke "#d8e0f8" -strokewidth 1
         -draw "roundrectangle ${x},0 ${right},19 6,6"
         -stroke none -fill white -annotate +${text_x}+15 ${label})
    list(APPEND mask -draw "roundrectangle ${x},0 ${right},19 6,6")
    math(EXPR x "${x} + 52")
  endforeach()
  qrl_art(${name}
    ( -size 364x20 xc:black -font ${window_font} -pointsize 10 ${draw} )
    ( -size 364x20 xc:black -fill white ${mask} )
    -append)
endfunction()
qrl_buttons(sys_qbtn1 "#2b3a66")
qrl_buttons(sys_qbtn1_om "#5670c0")
qrl_buttons(sys_qbtn1_on "#c0782c")

# The click-wait cursor: eight 24x24 frames of a small triangle that bobs and glows.
set(cursor_draw)
set(cursor_mask)
set(frame 0)
foreach(dy 0 1 2 3 4 3 2 1)
  math(EXPR left "${frame} * 24 + 5")
  math(EXPR mid "${frame} * 24 + 12")
  math(EXPR right "${frame} * 24 + 19")
  math(EXPR top "6 + ${dy}")
  math(EXPR tip "16 + ${dy}")
  math(EXPR mtop "30 + ${dy}")
  math(EXPR mtip "40 + ${dy}")
  list(APPEND cursor_draw -draw "polygon ${left},${top} ${right},${top} ${mid},${tip}")
  list(APPEND cursor_mask -draw "polygon ${left},${mtop} ${right},${mtop} ${mid},${mtip}")
  math(EXPR frame "${frame} + 1")
endforeach()
qrl_art(sys_clickw -size 192x48 xc:black -fill "#ffe7a0" ${cursor_draw}
        -fill white ${cursor_mask})

# The auto gauge (104x14, mask on the right) and its dot (5x6): the 16 levels (_config) are
# dots 6 pixels apart.
qrl_art(sys_autobar -size 208x14 xc:black
        -fill "#141a30" -stroke "#8090c0" -draw "roundrectangle 0,0 103,13 5,5"
        -fill white -stroke white -draw "roundrectangle 104,0 207,13 5,5")
qrl_art(sys_auto -size 10x6 xc:black -fill "#90d8ff" -draw "rectangle 0,0 4,5"
        -fill white -draw "rectangle 5,0 9,5")

# The name plate (240x40) with a small diamond before the name.
qrl_art(sys_np -size 240x80 xc:black
        -fill "#3b2f66" -stroke "#e0d0ff" -strokewidth 2 -draw "roundrectangle 1,1 238,38 8,8"
        -stroke none -fill "#ffd6f0" -draw "polygon 20,13 27,20 20,27 13,20"
        -fill "#e0e0e0" -draw "roundrectangle 0,40 239,79 8,8")

# The backlog's scroll bar (24x520), knob (20x40) and older/newer buttons (24x20), each with
# its mask on the right; the voice marker (24x24) in two looks with its mask below.
qrl_art(sys_bl_bar -size 48x520 xc:black
        -fill "#18203c" -stroke "#8090c0" -draw "roundrectangle 0,0 23,519 8,8"
        -fill white -stroke white -draw "roundrectangle 24,0 47,519 8,8")
qrl_art(sys_bl_cur -size 40x40 xc:black
        -fill "#b8c8f0" -stroke "#e8f0ff" -draw "roundrectangle 0,0 19,39 6,6"
        -fill white -stroke white -draw "roundrectangle 20,0 39,39 6,6")
function(qrl_bl_button name fill polygon)
  qrl_art(${name} -size 48x20 xc:black
          -fill ${fill} -stroke "#d8e0f8" -draw "roundrectangle 0,0 23,19 5,5"
          -stroke none -fill white -draw "polygon ${polygon}"
          -draw "roundrectangle 24,0 47,19 5,5")
endfunction()
qrl_bl_button(sys_bl_up1 "#2b3a66" "6,14 18,14 12,5")
qrl_bl_button(sys_bl_up2 "#c0782c" "6,14 18,14 12,5")
qrl_bl_button(sys_bl_down1 "#2b3a66" "6,5 18,5 12,14")
qrl_bl_button(sys_bl_down2 "#c0782c" "6,5 18,5 12,14")
function(qrl_bl_marker name fill)
  qrl_art(${name} -size 24x48 xc:black
          -fill ${fill} -draw "circle 11,11 11,2"
          -fill "#10182c" -draw "polygon 7,7 7,16 16,11"
          -fill white -draw "circle 11,35 11,26")
endfunction()
qrl_bl_marker(sys_bl_VR1 "#7f9ad8")
qrl_bl_marker(sys_bl_VR2 "#ffc070")
set(backlog_art ${art}/sys_bl_bar.png ${art}/sys_bl_cur.png ${art}/sys_bl_up1.png
    ${art}/sys_bl_up2.png ${art}/sys_bl_down1.png ${art}/sys_bl_down2.png ${art}/sys_bl_VR1.png
    ${art}/sys_bl_VR2.png)

set(window_art ${art}/sys_tw.png ${art}/sys_tw1.png ${art}/sys_qbtn1.png ${art}/sys_qbtn1_om.png
    ${art}/sys_qbtn1_on.png ${art}/sys_clickw.png ${art}/sys_autobar.png ${art}/sys_auto.png
    ${art}/sys_np.png ${backlog_art})
