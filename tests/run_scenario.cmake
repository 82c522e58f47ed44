cmake_minimum_required(VERSION 3.25)
# Runs one scenario script headless from a fresh save folder under one seed. The program reads the
# script's own first "#! OPTIONS" line (e.g. "#! --scenes ../scenes --scene CoreTest").
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# A script may bring a save folder of its own (NAME.save beside NAME.txt): the game starts from those files.
string(REGEX REPLACE "\\.txt$" ".save" fixture "${SCRIPT}")
if(IS_DIRECTORY "${fixture}")
  file(COPY "${fixture}/" DESTINATION "${WORK}")
endif()
execute_process(COMMAND ${EXE} --headless --content ${CONTENT} --data-dir ${WORK} --seed ${SEED} --script ${SCRIPT}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed under --seed ${SEED} (exit ${rc})")
endif()
