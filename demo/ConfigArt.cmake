# The settings screen's pictures, drawn with ImageMagick: the base (every control unlit), the
# parts (every control lit, at the same places), and the two knobs with their masks on the
# right. The regions here are the ones demo/_config gives as CFG_*.
set(config_regions
    # Window or full screen, graphics, text speed, stop at unread, wheel.
    "200:90:320:122:ウィンドウ" "330:90:450:122:全画面"
    "200:132:320:164:通常" "330:132:450:164:高速"
    "200:174:320:206:一文字ずつ" "330:174:450:206:一括"
    "200:216:320:248:止める" "330:216:450:248:止めない"
    "200:258:320:290:巻き戻し" "330:258:450:290:バックログ"
    # Voice test, default volumes; detail, all defaults, close.
    "580:254:670:286:声を試聴" "680:254:770:286:標準音量"
    "400:530:520:566:詳細設定" "530:530:650:566:初期設定" "660:530:780:566:閉じる"
    # Right click: menu, hide the window, skip, auto, panic screen.
    "200:340:300:368:メニュー" "305:340:405:368:枠消し" "410:340:510:368:スキップ"
    "515:340:615:368:オート" "620:340:720:368:緊急画面"
    # Effect classes.
    "200:380:260:408:SE0" "265:380:325:408:SE1" "330:380:390:408:SE2" "395:380:455:408:SE3"
    "460:380:520:408:SE4"
    # Music, voice 1, effects, voice 2.
    "200:420:300:448:音楽" "305:420:405:448:声1" "410:420:510:448:効果音" "515:420:615:448:声2")
set(config_labels
    "40:112:画面" "40:154:画面効果" "40:196:文字表示" "40:238:未読のとき" "40:280:ホイール"
    "480:112:全体" "480:152:声" "480:192:効果音" "480:232:音楽" "480:318:自動送り"
    "40:360:右クリック" "40:400:効果音の種類" "40:440:音")
# The volume bars (180x24) and the auto-speed bar: a groove each.
set(config_grooves "580:94" "580:134" "580:174" "580:214" "580:300")

function(qrl_config_picture name fill text)
  set(draw -font ${window_font} -pointsize 15)
  foreach(region IN LISTS config_regions)
    string(REPLACE ":" ";" f "${region}")
    list(GET f 0 x0)
    list(GET f 1 y0)
    list(GET f 2 x1)
    list(GET f 3 y1)
    list(GET f 4 label)
    math(EXPR r "${x1} - 1")
    math(EXPR b "${y1} - 1")
    math(EXPR tx "${x0} + 10")
    math(EXPR ty "${y1} - 9")
    list(APPEND draw -fill ${fill} -stroke "#d8e0f8" -strokewidth 1
         -draw "roundrectangle ${x0},${y0} ${r},${b} 6,6" -stroke none -fill ${text}
         -annotate +${tx}+${ty} ${label})
  endforeach()
  foreach(label IN LISTS config_labels)
    string(REPLACE ":" ";" f "${label}")
    list(GET f 0 x)
    list(GET f 1 y)
    list(GET f 2 words)
    list(APPEND draw -fill white -annotate +${x}+${y} ${words})
  endforeach()
  foreach(groove IN LISTS config_grooves)
    string(REPLACE ":" ";" f "${groove}")
    list(GET f 0 x)
    list(GET f 1 y)
    math(EXPR gx0 "${x} + 6")
    math(EXPR gx1 "${x} + 173")
    math(EXPR gy0 "${y} + 9")
    math(EXPR gy1 "${y} + 14")
    list(APPEND draw -fill "#0c1024" -stroke "#8090c0" -draw "roundrectangle ${gx0},${gy0} ${gx1},${gy1} 3,3"
         -stroke none)
  endforeach()
  qrl_art(${name} -size 800x600 "gradient:#1c2850-#0a1020" -fill white -font ${window_font}
          -pointsize 30 -annotate +40+60 "環境設定" ${draw})
endfunction()
qrl_config_picture(cfg_base "#2b3a66" "#b0b8d0")
qrl_config_picture(cfg_parts "#c0782c" white)

# Knobs: 16x24 for the volumes, 12x24 for the auto speed.
qrl_art(cfg_vknob -size 32x24 xc:black
        -fill "#e8f0ff" -stroke "#5670c0" -draw "roundrectangle 0,0 15,23 4,4"
        -fill white -stroke white -draw "roundrectangle 16,0 31,23 4,4")
qrl_art(cfg_aknob -size 24x24 xc:black
        -fill "#90d8ff" -stroke "#2b3a66" -draw "roundrectangle 0,0 11,23 4,4"
        -fill white -stroke white -draw "roundrectangle 12,0 23,23 4,4")
set(config_art ${art}/cfg_base.png ${art}/cfg_parts.png ${art}/cfg_vknob.png ${art}/cfg_aknob.png)
