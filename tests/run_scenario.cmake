cmake_minimum_required(VERSION 3.25)
# Runs one scenario script headless from an empty save folder under one seed.
# A script's first "#! ARGS" line adds program options (e.g. "#! --scenes %TESTS%/scenes --scene CoreTest").
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} first LIMIT_COUNT 1)
set(extra "")
if(first MATCHES "^#! (.*)$")
  string(REPLACE "%TESTS%" "${TESTS}" opts "${CMAKE_MATCH_1}")
  separate_arguments(extra UNIX_COMMAND "${opts}")
endif()
execute_process(COMMAND ${EXE} --headless --content ${CONTENT} --data-dir ${WORK} --seed ${SEED} --script ${SCRIPT} ${extra}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed under --seed ${SEED} (exit ${rc})")
endif()
