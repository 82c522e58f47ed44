cmake_minimum_required(VERSION 3.25)
# Runs a command that must exit with code 1 and print a line matching PATTERN.
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got ${rc}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${PATTERN}")
  message(FATAL_ERROR "output does not match ${PATTERN}:\n${out}${err}")
endif()
