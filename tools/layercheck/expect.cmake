# Runs layercheck and wants the exact output and exit code, so that neither a check that
# passes everything nor one that flags too much goes unseen.
# cmake -DCHECKER=... -DROOT=... -DTABLE=... -DEXPECTED=... -DRC=... -P expect.cmake
execute_process(COMMAND ${CHECKER} ${ROOT} ${TABLE} OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
file(READ ${EXPECTED} want)
if(NOT rc STREQUAL RC OR NOT out STREQUAL want)
  message(FATAL_ERROR "layercheck exited ${rc} with:\n${out}\nwanted exit ${RC} with:\n${want}")
endif()
