# Lays out the install disc as a folder: the game's archives, the engine, the installer, the
# uninstaller under its disc name, the readme (CP932) and the manual list.
# Run with -DDISC= -DGAME= -DSOURCE= -DSETUP= -DUNPLACE= [-DQRL=].
file(REMOVE_RECURSE "${DISC}")
file(MAKE_DIRECTORY "${DISC}/manual")
file(GLOB archives "${GAME}/*.qrl")
if(archives)
  file(COPY ${archives} DESTINATION "${DISC}")
endif()
file(COPY_FILE "${SETUP}" "${DISC}/setup")
file(COPY_FILE "${UNPLACE}" "${DISC}/unplace.dat")
if(QRL)
  file(COPY_FILE "${QRL}" "${DISC}/qrl")
endif()
file(COPY_FILE "${SOURCE}/manual/filelist.txt" "${DISC}/manual/filelist.txt")
execute_process(COMMAND iconv -f UTF-8 -t CP932 "${SOURCE}/readme.txt"
                OUTPUT_FILE "${DISC}/readme.txt" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "readme.txt could not be converted to CP932")
endif()
