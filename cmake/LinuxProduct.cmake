# What ships for Linux, made in <build>/product by the plain native build (no sanitizer):
#   Tessivar.vst3/Contents/x86_64-linux/Tessivar.so   the module, in the bundle the Windows build makes
#   linux/Tessivar.clap                               the CLAP module, for ~/.clap or /usr/lib/clap
# and the host program. The product component installs them beside the Windows product:
#   cmake --build <dir> --target product && cmake --install <dir> --component product --prefix out
# puts the module into out/Tessivar.vst3, the CLAP module and the host program into out/linux
# (scripts/build.sh).
set(product_dir ${CMAKE_BINARY_DIR}/product)
set(bundle ${product_dir}/${TESSIVAR_PRODUCT_NAME}.vst3)
set(bundle_module ${bundle}/Contents/x86_64-linux/${TESSIVAR_PRODUCT_NAME}.so)

add_custom_command(OUTPUT ${bundle_module}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Tessivar> ${bundle_module}
    DEPENDS Tessivar
    COMMENT "Putting ${TESSIVAR_PRODUCT_NAME}.so into the bundle"
    VERBATIM)
add_custom_target(product ALL DEPENDS ${bundle_module})
add_dependencies(product tessivar_host_program TessivarClap)
set(TESSIVAR_BUNDLE ${bundle})

install(DIRECTORY ${bundle} DESTINATION . USE_SOURCE_PERMISSIONS COMPONENT product)
install(TARGETS tessivar_host_program RUNTIME DESTINATION linux COMPONENT product)
install(TARGETS TessivarClap LIBRARY DESTINATION linux COMPONENT product)
