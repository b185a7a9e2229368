# Runs `mudsnow play --headless` on one or more scripts in order, all on one fresh data folder (so a
# later script sees what an earlier one stored, as after a restart of the game), and checks the exit
# status and, when given, a pattern in the output of the last script.
#   -DMUDSNOW=exe -DDIR=folder -DSCRIPTS=a.play|b.play [-DARGS=--clock|1800000000] [-DEXPECT=1]
#   [-DEXPECT_OUTPUT=regex]
if(NOT DEFINED EXPECT)
  set(EXPECT 0)
endif()
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(ENV{MUDSNOW_DATA_DIR} ${DIR})
string(REPLACE "|" ";" scripts "${SCRIPTS}")
string(REPLACE "|" ";" args "${ARGS}")
list(LENGTH scripts n)
set(i 0)
foreach(s ${scripts})
  math(EXPR i "${i} + 1")
  execute_process(COMMAND ${MUDSNOW} play --headless --script ${s} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  set(want 0)
  if(i EQUAL n)
    set(want ${EXPECT})
  endif()
  if(NOT rc EQUAL want)
    message(FATAL_ERROR "${s}: exit status ${rc}, expected ${want}")
  endif()
endforeach()
if(DEFINED EXPECT_OUTPUT AND NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output does not match: ${EXPECT_OUTPUT}")
endif()
