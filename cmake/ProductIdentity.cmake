# Who the product is, defined once. The version is the one of project() in CMakeLists.txt. From here:
#   the plug-in's factory and configuration record (generated header plugin/ProductIdentity.h),
#   the version resources of the module and the host program (tessivar_version_resource),
#   the installer (installer/ProductIdentity.nsh in the build folder).
# Hosts store the class identifier and the four-character IDs in their projects: never change them.
set(TESSIVAR_PRODUCT_NAME "Tessivar")
set(TESSIVAR_VENDOR "Kadrun")
set(TESSIVAR_VENDOR_URL "https://www.kadrun.com")
set(TESSIVAR_VENDOR_EMAIL "support@kadrun.com")
set(TESSIVAR_COPYRIGHT "Copyright (C) ${TESSIVAR_VENDOR}")
# The class identifier as four 32-bit words: two fixed words, then the manufacturer ID and the unique ID,
# four characters each (first character in the most significant byte).
set(TESSIVAR_CLASS_ID_WORD1 0xF2AEE70D)
set(TESSIVAR_CLASS_ID_WORD2 0x00DE4F4E)
set(TESSIVAR_MANUFACTURER_ID "Qorb")
set(TESSIVAR_UNIQUE_ID "jWBp")
# The CLAP plug-in's id, which CLAP hosts store in their projects as VST3 hosts store the class identifier.
set(TESSIVAR_CLAP_ID "com.kadrun.tessivar")

set(TESSIVAR_VERSION ${PROJECT_VERSION})
set(TESSIVAR_PACKAGE_NAME ${TESSIVAR_PRODUCT_NAME}-${TESSIVAR_VERSION}-win64)

# tessivar_version_resource(<target> <description>): a version resource (file and product version, names,
# company) in the target's Windows binary. Nothing elsewhere.
function(tessivar_version_resource target description)
    if(NOT WIN32)
        return()
    endif()
    enable_language(RC)
    set(TESSIVAR_FILE_DESCRIPTION "${description}")
    set(TESSIVAR_ORIGINAL_FILE_NAME "$<TARGET_FILE_NAME:${target}>")
    set(TESSIVAR_INTERNAL_NAME "$<TARGET_FILE_BASE_NAME:${target}>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        set(TESSIVAR_FILE_TYPE VFT_APP)
    else()
        set(TESSIVAR_FILE_TYPE VFT_DLL)
    endif()
    # The values first, then the file names (generator expressions) once the target is complete.
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/src/resources/VersionInfo.rc.in ${rc}.in @ONLY)
    file(GENERATE OUTPUT ${rc} INPUT ${rc}.in)
    target_sources(${target} PRIVATE ${rc})
endfunction()
