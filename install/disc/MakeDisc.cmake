# Lays out the install disc as a folder: the game's archives, video, icon and panic picture, the engine, the
# installer, the uninstaller under its disc name, the readme (CP932) with its viewer, and the
# manual with its file list.
# Run with -DDISC= -DGAME= -DSOURCE= -DSETUP= -DUNPLACE= -DVIEWER= [-DQRL=] [-DSTRIP=].

# A program goes onto the disc without its debug sections (most of its size), when a strip
# tool is given; the build's own copy keeps them.
function(copy_program from to)
  if(NOT STRIP)
    file(COPY_FILE "${from}" "${to}")
    return()
  endif()
  execute_process(COMMAND "${STRIP}" --strip-debug -o "${to}" "${from}" RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${from} could not be copied without its debug sections")
  endif()
endfunction()

file(REMOVE_RECURSE "${DISC}")
file(MAKE_DIRECTORY "${DISC}")
file(GLOB game_files "${GAME}/*.qrl" "${GAME}/*.mpg" "${GAME}/icon.png"
     "${GAME}/panic.bmp")
if(game_files)
  file(COPY ${game_files} DESTINATION "${DISC}")
endif()
copy_program("${SETUP}" "${DISC}/setup")
copy_program("${UNPLACE}" "${DISC}/unplace.dat")
copy_program("${VIEWER}" "${DISC}/viewer")
if(QRL)
  copy_program("${QRL}" "${DISC}/qrl")
endif()
file(COPY "${SOURCE}/manual" DESTINATION "${DISC}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${SOURCE}/readme.txt"
                OUTPUT_FILE "${DISC}/readme.txt" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readme.txt could not be converted to CP932")
endif()
