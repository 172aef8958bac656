# Runs PROGRAM headless on the key script KEYS in the empty folder WORK, with none of
# the caller's environment, and draws the icon NAME from the picture it shows at the
# end: the part CROP ("X Y WIDTH HEIGHT") at each of SIZES (comma-separated), into
# FOLDER/SIZExSIZE/apps/NAME.png.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND env -i PATH=/usr/bin:/bin HOME=${WORK} XDG_DATA_HOME=${WORK}/data GAMEPACK_VIDEO=headless
          GAMEPACK_KEYS=${KEYS} GAMEPACK_TAIL=0 GAMEPACK_PNG=${WORK}/screen.png ${PROGRAM}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE status
  OUTPUT_QUIET
  ERROR_VARIABLE errors)
# The harness stops the program after the script (3), or it ends by itself (0).
if(NOT (status EQUAL 0 OR status EQUAL 3) OR NOT EXISTS ${WORK}/screen.png)
  message(FATAL_ERROR "${PROGRAM} on ${KEYS} ended with ${status}: ${errors}")
endif()
separate_arguments(crop UNIX_COMMAND "${CROP}")
string(REPLACE "," ";" sizes "${SIZES}")
execute_process(COMMAND ${TOOL} ${WORK}/screen.png ${crop} ${FOLDER} ${NAME} ${sizes} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "draw-icon failed for ${NAME}")
endif()
