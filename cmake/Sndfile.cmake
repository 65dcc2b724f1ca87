# The audio-file library beside the programs that load it: the plug-in binds libsndfile from its own
# module's folder, so every test program needs it in its folder too.
#   Windows: sndfile.dll cross-built by scripts/setup.sh, passed in as TESSIVAR_SNDFILE_DLL.
#   Native:  a link to the system's libsndfile.so.1 in the programs' folder.

if(WIN32)
    set(TESSIVAR_SNDFILE_DLL "" CACHE FILEPATH "sndfile.dll cross-built by scripts/setup.sh")
    if(NOT EXISTS "${TESSIVAR_SNDFILE_DLL}")
        message(FATAL_ERROR "TESSIVAR_SNDFILE_DLL must name a sndfile.dll: pass "
                            "-DTESSIVAR_SNDFILE_DLL=\"$(scripts/setup.sh)\"")
    endif()
else()
    set(TESSIVAR_SYSTEM_SNDFILE /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/libsndfile.so.1
        CACHE FILEPATH "The system's libsndfile (Debian: libsndfile1)")
    if(NOT EXISTS "${TESSIVAR_SYSTEM_SNDFILE}")
        message(FATAL_ERROR "No libsndfile at ${TESSIVAR_SYSTEM_SNDFILE}: run scripts/setup.sh")
    endif()
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    file(CREATE_LINK ${TESSIVAR_SYSTEM_SNDFILE} ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/libsndfile.so.1 SYMBOLIC)
endif()

# tessivar_copy_sndfile(<target>): after each build of <target>, sndfile.dll lies beside its file.
# Windows only (natively the link above serves every program in the output folder); idempotent.
function(tessivar_copy_sndfile target)
    if(NOT WIN32)
        return()
    endif()
    get_target_property(done ${target} TESSIVAR_SNDFILE_COPIED)
    if(done)
        return()
    endif()
    set_target_properties(${target} PROPERTIES TESSIVAR_SNDFILE_COPIED TRUE)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TESSIVAR_SNDFILE_DLL} $<TARGET_FILE_DIR:${target}>
        VERBATIM)
endfunction()
