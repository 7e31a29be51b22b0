# Fails when PROGRAM does not export each of SYMBOLS (comma-separated) in its dynamic symbol table (what lets the
# program's definition stand before a shared library's for the whole process).
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${PROGRAM} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${PROGRAM}")
endif()
string(REPLACE "," ";" SYMBOLS "${SYMBOLS}")
foreach(symbol IN LISTS SYMBOLS)
  if(NOT symbols MATCHES " T ${symbol}\n")
    message(FATAL_ERROR "${PROGRAM} does not export ${symbol}")
  endif()
endforeach()
message(STATUS "${PROGRAM} exports ${SYMBOLS}")
