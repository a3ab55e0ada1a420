# Lays out the install disc as a folder: the game's archives, video, icon and panic picture, the engine, the
# installer, the uninstaller under its disc name, the readme (CP932) with its viewer, and the
# manual with its file list.
# Run with -DDISC= -DGAME= -DSOURCE= -DSETUP= -DUNPLACE= -DVIEWER= [-DQRL=].
file(REMOVE_RECURSE "${DISC}")
file(MAKE_DIRECTORY "${DISC}")
file(GLOB game_files "${GAME}/*.qrl" "${GAME}/*.mpg" "${GAME}/icon.png"
     "${GAME}/panic.bmp")
if(game_files)
  file(COPY ${game_files} DESTINATION "${DISC}")
endif()
file(COPY_FILE "${SETUP}" "${DISC}/setup")
file(COPY_FILE "${UNPLACE}" "${DISC}/unplace.dat")
file(COPY_FILE "${VIEWER}" "${DISC}/viewer")
if(QRL)
  file(COPY_FILE "${QRL}" "${DISC}/qrl")
endif()
file(COPY "${SOURCE}/manual" DESTINATION "${DISC}")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${SOURCE}/readme.txt"
                OUTPUT_FILE "${DISC}/readme.txt" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readme.txt could not be converted to CP932")
endif()
