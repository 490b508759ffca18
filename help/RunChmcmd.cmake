# Runs chmcmd on one project in its staging folder and fails on any error it reports.
# chmcmd exits with 0 even when it reports an undefined link target, so its output is read too.
# Variables: CHMCMD, STAGE_DIR, PROJECT_FILE, COMPILED_FILE, OUTPUT.
file(REMOVE "${STAGE_DIR}/${COMPILED_FILE}")
execute_process(
    COMMAND "${CHMCMD}" --verbosity 1 "${PROJECT_FILE}"
    WORKING_DIRECTORY "${STAGE_DIR}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
string(REGEX MATCHALL "(Error|Warning):[^\n]*" problems "${output}")
if(NOT result EQUAL 0 OR problems OR NOT EXISTS "${STAGE_DIR}/${COMPILED_FILE}")
    file(REMOVE "${STAGE_DIR}/${COMPILED_FILE}")
    message(FATAL_ERROR "chmcmd could not compile ${PROJECT_FILE} (exit ${result}):\n${output}")
endif()
file(SIZE "${STAGE_DIR}/${COMPILED_FILE}" compiledSize)
if(compiledSize EQUAL 0)
    message(FATAL_ERROR "chmcmd wrote an empty ${COMPILED_FILE}:\n${output}")
endif()
file(COPY_FILE "${STAGE_DIR}/${COMPILED_FILE}" "${OUTPUT}")
