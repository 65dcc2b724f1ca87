# What ships: the module, the host program and sndfile.dll side by side.
#   cmake --build <dir> --target product && cmake --install <dir> --component product --prefix out
# (scripts/build.sh does this).
add_custom_target(product)
foreach(target Tessivar tessivar_host_program)
    if(TARGET ${target})
        add_dependencies(product ${target})
        install(TARGETS ${target}
                RUNTIME DESTINATION . COMPONENT product
                LIBRARY DESTINATION . COMPONENT product)
    endif()
endforeach()
if(WIN32)
    if(TARGET Tessivar)
        tessivar_copy_sndfile(Tessivar)
    endif()
    install(FILES ${TESSIVAR_SNDFILE_DLL} DESTINATION . COMPONENT product)
endif()
