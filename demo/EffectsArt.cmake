# The pictures of the script effects, drawn with ImageMagick: a symbol over a character (the
# symbol left, its mask right), the frames of an overlay animation (1600x600: the picture in
# the left 800 pixels, its mask in the right 800; white shows the picture) and the frames of a
# background animation.
set(effects_art ${work_dir}/art)

# mp_ase: a sweat drop.
add_custom_command(
  OUTPUT ${effects_art}/mp_ase.png
  COMMAND ${CMAKE_COMMAND} -E make_directory ${effects_art}
  COMMAND ${QRL_CONVERT}
          ( -size 48x48 xc:black -fill "#9ad8ff" -stroke "#2a6ab0" -strokewidth 3
            -draw "circle 24,32 24,44" -draw "polygon 24,6 15,28 33,28" )
          ( -size 48x48 xc:black -fill white -draw "circle 24,32 24,46"
            -draw "polygon 24,3 12,30 36,30" )
          +append -strip PNG24:${effects_art}/mp_ase.png
  VERBATIM)

# fx_spark_000 .. fx_spark_003: a golden ring that widens and fades.
set(spark_frames)
foreach(i RANGE 3)
  math(EXPR radius "70 + 90 * ${i}")
  math(EXPR top "300 - ${radius}")
  math(EXPR level "230 - 50 * ${i}")
  set(frame ${effects_art}/fx_spark_00${i}.png)
  add_custom_command(
    OUTPUT ${frame}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${effects_art}
    COMMAND ${QRL_CONVERT}
            ( -size 800x600 xc:black -fill none -stroke "#ffe48a" -strokewidth 14
              -draw "circle 400,300 400,${top}" )
            ( -size 800x600 xc:black -fill none -stroke "rgb(${level},${level},${level})"
              -strokewidth 14 -draw "circle 400,300 400,${top}" )
            +append -strip PNG24:${frame}
    VERBATIM)
  list(APPEND spark_frames ${frame})
endforeach()

# an_eve0 .. an_eve2: the evening hills with the sun sinking and shimmering, the frames of a
# background animation.
qrl_hills(an_eve0 "#2e3570-#f0905a" "#ffb878" "#5a5a48" "#4a4c3e" "#35392e" "circle 380,400 380,462")
qrl_hills(an_eve1 "#2e3570-#f0905a" "#ffa060" "#5a5a48" "#4a4c3e" "#35392e" "circle 380,408 380,468")
qrl_hills(an_eve2 "#2e3570-#f0905a" "#ff8c50" "#5a5a48" "#4a4c3e" "#35392e" "circle 380,416 380,474")

set(effects_pictures ${effects_art}/mp_ase.png ${spark_frames} ${effects_art}/an_eve0.png
    ${effects_art}/an_eve1.png ${effects_art}/an_eve2.png)
