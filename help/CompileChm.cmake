# quorvel_compile_chm(<target> SOURCE_DIR <dir> PROJECT <name.hhp> OUTPUT <file.chm>
#                     [IMAGES <files...>] [ALL])
# Compiles the HTML help project in SOURCE_DIR with chmcmd (Debian package fp-utils) into OUTPUT.
# The project is copied to a staging folder first, because chmcmd writes beside its project file
# and takes every page path relative to it; IMAGES are copied into the staging folder's images/,
# so that the help shows the program's own pictures without a second copy of them in the tree.
find_program(QUORVEL_CHMCMD chmcmd DOC "chmcmd, the CHM compiler of Free Pascal (fp-utils)")

function(quorvel_compile_chm target)
    cmake_parse_arguments(ARG "ALL" "SOURCE_DIR;PROJECT;OUTPUT" "IMAGES" ${ARGN})
    if(NOT QUORVEL_CHMCMD)
        message(FATAL_ERROR "chmcmd was not found: install the Debian package fp-utils")
    endif()
    get_filename_component(projectName "${ARG_PROJECT}" NAME_WE)
    set(stage "${CMAKE_CURRENT_BINARY_DIR}/${target}-stage")
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_SOURCE_DIR}/*")
    list(FILTER sources EXCLUDE REGEX "/CMakeLists\\.txt$|\\.cmake$")
    set(copyImages "")
    if(ARG_IMAGES)
        set(copyImages COMMAND ${CMAKE_COMMAND} -E copy ${ARG_IMAGES} "${stage}/images")
    endif()
    add_custom_command(
        OUTPUT "${ARG_OUTPUT}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${ARG_SOURCE_DIR}" "${stage}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/images"
        ${copyImages}
        COMMAND ${CMAKE_COMMAND}
            -DCHMCMD=${QUORVEL_CHMCMD}
            -DSTAGE_DIR=${stage}
            -DPROJECT_FILE=${ARG_PROJECT}
            -DCOMPILED_FILE=${projectName}.chm
            -DOUTPUT=${ARG_OUTPUT}
            -P "${PROJECT_SOURCE_DIR}/help/RunChmcmd.cmake"
        DEPENDS ${sources} ${ARG_IMAGES} "${PROJECT_SOURCE_DIR}/help/RunChmcmd.cmake"
        COMMENT "Compiling ${ARG_OUTPUT}"
        VERBATIM)
    if(ARG_ALL)
        add_custom_target(${target} ALL DEPENDS "${ARG_OUTPUT}")
    else()
        add_custom_target(${target} DEPENDS "${ARG_OUTPUT}")
    endif()
endfunction()
