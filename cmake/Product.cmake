# What ships (Windows), made in <build>/product:
#   Tessivar.vst3/                          the VST3 bundle
#       Contents/x86_64-win/Tessivar.vst3   the module, with sndfile.dll beside it
#       Contents/Resources/moduleinfo.json  what the factory reports, read from the module under Wine
#   CLAP/                                   the CLAP plug-in, for the system's CLAP folder
#       Tessivar.clap                       the module, with sndfile.dll beside it
#   Tessivar-<version>-win64.zip            the bundle and the CLAP folder, for copying by hand
#   Tessivar-<version>-win64-setup.exe      the installer (installer/Tessivar.nsi)
# and the host program. They are part of every build, since the Wine tests check them (TESSIVAR_BUNDLE
# and TESSIVAR_INSTALLER name them); the product component installs them:
#   cmake --build <dir> --target product && cmake --install <dir> --component product --prefix out
# (scripts/build.sh does this).

set(product_dir ${CMAKE_BINARY_DIR}/product)
set(bundle ${product_dir}/${TESSIVAR_PRODUCT_NAME}.vst3)
set(bundle_module_dir ${bundle}/Contents/x86_64-win)
set(bundle_files
    ${bundle_module_dir}/${TESSIVAR_PRODUCT_NAME}.vst3
    ${bundle_module_dir}/sndfile.dll
    ${bundle}/Contents/Resources/moduleinfo.json)
set(clap_dir ${product_dir}/CLAP)
set(clap_files ${clap_dir}/${TESSIVAR_PRODUCT_NAME}.clap ${clap_dir}/sndfile.dll)
set(zip ${product_dir}/${TESSIVAR_PACKAGE_NAME}.zip)
set(installer ${product_dir}/${TESSIVAR_PACKAGE_NAME}-setup.exe)

# The bundle's module information is read from the bundle itself, so it also proves the layout loads.
add_custom_command(OUTPUT ${bundle_files}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${bundle}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle_module_dir} ${bundle}/Contents/Resources
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tessivar> ${TESSIVAR_SNDFILE_DLL} ${bundle_module_dir}
    COMMAND tessivar_host_program moduleinfo ${bundle} ${bundle}/Contents/Resources/moduleinfo.json
    DEPENDS Tessivar tessivar_host_program ${TESSIVAR_SNDFILE_DLL}
    COMMENT "Assembling ${TESSIVAR_PRODUCT_NAME}.vst3 with its moduleinfo.json (under Wine)"
    VERBATIM)

add_custom_command(OUTPUT ${clap_files}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${clap_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${clap_dir}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:TessivarClap> ${TESSIVAR_SNDFILE_DLL} ${clap_dir}
    DEPENDS TessivarClap ${TESSIVAR_SNDFILE_DLL}
    COMMENT "Putting ${TESSIVAR_PRODUCT_NAME}.clap with sndfile.dll into CLAP/"
    VERBATIM)

add_custom_command(OUTPUT ${zip}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip -- ${TESSIVAR_PRODUCT_NAME}.vst3 CLAP
    WORKING_DIRECTORY ${product_dir}
    DEPENDS ${bundle_files} ${clap_files}
    COMMENT "Zipping the bundle"
    VERBATIM)

# The demo that the installer's program component brings: the pattern, the twelve sounds and a script
# that renders them through the installed plug-in.
set(demo_dir ${product_dir}/demo)
set(demo_sounds)
foreach(slot RANGE 11)
    string(REGEX REPLACE "^(.)$" "0\\1" number ${slot})
    list(APPEND demo_sounds ${demo_dir}/sounds/slot-${number}.wav)
endforeach()
add_custom_command(OUTPUT ${demo_dir}/pattern.mid ${demo_sounds} ${demo_dir}/render-demo.cmd
    COMMAND ${PROJECT_SOURCE_DIR}/demo/make-sounds.sh ${demo_dir}/sounds
    COMMAND python3 ${PROJECT_SOURCE_DIR}/demo/make-pattern.py ${demo_dir}/pattern.mid
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/demo/render-demo.cmd ${demo_dir}
    DEPENDS ${PROJECT_SOURCE_DIR}/demo/make-sounds.sh ${PROJECT_SOURCE_DIR}/demo/make-pattern.py
            ${PROJECT_SOURCE_DIR}/demo/render-demo.cmd
    COMMENT "Making the demo's pattern and sounds"
    VERBATIM)

find_program(TESSIVAR_MAKENSIS makensis REQUIRED DOC "NSIS compiler (Debian: nsis)")
set(TESSIVAR_BUNDLE ${bundle})
set(TESSIVAR_CLAP_DIR ${clap_dir})
set(TESSIVAR_DEMO_DIR ${demo_dir})
set(TESSIVAR_INSTALLER_INPUTS ${bundle_files} ${clap_files} ${demo_dir}/pattern.mid ${demo_sounds} ${demo_dir}/render-demo.cmd)

# tessivar_add_installer(<output.exe> <identity.nsh>): builds installer/Tessivar.nsi with that identity
# (installer/ProductIdentity.nsh.in configured) over this build's bundle, CLAP folder, host program and
# demo. A target that uses the output elsewhere depends on the product target.
function(tessivar_add_installer output identity)
    set(script ${PROJECT_SOURCE_DIR}/installer/Tessivar.nsi)
    add_custom_command(OUTPUT ${output}
        COMMAND ${TESSIVAR_MAKENSIS} -V2 -WX -DIDENTITY=${identity} -DBUNDLE=${TESSIVAR_BUNDLE}
                -DCLAP_DIR=${TESSIVAR_CLAP_DIR}
                -DHOST_PROGRAM=$<TARGET_FILE:tessivar_host_program> -DDEMO=${TESSIVAR_DEMO_DIR}
                -DOUTFILE=${output}
                ${script}
        DEPENDS ${script} ${identity} ${TESSIVAR_INSTALLER_INPUTS} tessivar_host_program
        COMMENT "Building ${output} with NSIS"
        VERBATIM)
endfunction()

configure_file(${PROJECT_SOURCE_DIR}/installer/ProductIdentity.nsh.in
               ${CMAKE_BINARY_DIR}/installer/ProductIdentity.nsh @ONLY)
tessivar_add_installer(${installer} ${CMAKE_BINARY_DIR}/installer/ProductIdentity.nsh)
set(TESSIVAR_INSTALLER ${installer})

add_custom_target(product ALL DEPENDS ${bundle_files} ${clap_files} ${zip} ${installer})
add_dependencies(product tessivar_host_program)

install(DIRECTORY ${bundle} ${clap_dir} DESTINATION . COMPONENT product)
install(FILES ${zip} ${installer} DESTINATION . COMPONENT product)
install(TARGETS tessivar_host_program RUNTIME DESTINATION . COMPONENT product)
