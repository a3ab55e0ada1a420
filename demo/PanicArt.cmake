# The panic screen's picture, beside the archives: a plain spreadsheet at work, 800x600, as
# an uncompressed 24-bit BMP (the screen reads the file itself, not an archive).
add_custom_command(
  OUTPUT ${game_dir}/panic.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${game_dir}
  COMMAND ${QRL_CONVERT} -size 800x600 "xc:#f0f0f0"
          ( -size 64x22 xc:white -fill none -stroke "#d4d4d4" -draw "rectangle -1,-1 63,21"
            -write mpr:cell +delete )
          ( -size 760x484 tile:mpr:cell ) -geometry +40+94 -composite
          -fill "#2b5797" -draw "rectangle 0,0 800,30"
          -fill "#e4e4e4" -stroke "#c0c0c0" -draw "rectangle 0,30 800,66"
          -draw "rectangle 0,66 800,94" -draw "rectangle 0,94 40,578"
          -stroke none -fill white -font ${window_font} -pointsize 16
          -annotate +12+21 "月次報告.xls"
          -fill "#303030" -pointsize 14 -annotate +10+85 "A1" -annotate +50+85 "=SUM(B2:B9)"
          -annotate +70+112 "品目" -annotate +134+112 "四月" -annotate +198+112 "五月"
          -annotate +262+112 "六月" -annotate +70+134 "消耗品" -annotate +134+134 "12,400"
          -annotate +198+134 "9,850" -annotate +262+134 "11,020" -annotate +70+156 "交通費"
          -annotate +134+156 "31,200" -annotate +198+156 "28,760" -annotate +262+156 "30,110"
          -strip -type TrueColor BMP3:${game_dir}/panic.bmp
  VERBATIM)
