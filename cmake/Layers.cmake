# The layers of src/, one library each. A layer's headers are reached through an include root of its own
# in the build folder that holds nothing but a link to the layer's folder, and a layer links the layers
# below it PUBLIC: a file sees its own layer and those below, and an include of a layer above fails to
# build ("editor/ButtonActions.h: No such file or directory"). Sources stay where they are.
#
# tessivar_layer(<name> <folder> [INTERFACE] [EXCEPT <entries>...] [BELOW <libraries>...])
#   Makes the library tessivar_<name> (STATIC, or INTERFACE for headers only) for src/<folder>, included
#   as "<folder>/File.h". EXCEPT leaves out entries of the folder that form a layer of their own (the
#   framework's graphics); the others are then linked one by one. BELOW: the layers it builds on.
function(tessivar_layer name folder)
    cmake_parse_arguments(ARG "INTERFACE" "" "EXCEPT;BELOW" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    set(source ${PROJECT_SOURCE_DIR}/src/${folder})
    set(link ${root}/${folder})
    # What an earlier configure made goes first: a link, or a folder of links (never what they point to).
    if(IS_SYMLINK ${link})
        file(REMOVE ${link})
    elseif(IS_DIRECTORY ${link})
        file(GLOB old LIST_DIRECTORIES true ${link}/*)
        foreach(entry IN LISTS old)
            if(IS_SYMLINK ${entry})
                file(REMOVE ${entry})
            endif()
        endforeach()
    endif()
    if(ARG_EXCEPT)
        file(MAKE_DIRECTORY ${link})
        file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${source} ${source}/*)
        list(REMOVE_ITEM entries ${ARG_EXCEPT})
        foreach(entry IN LISTS entries)
            file(CREATE_LINK ${source}/${entry} ${link}/${entry} SYMBOLIC)
        endforeach()
    else()
        if(IS_DIRECTORY ${link})
            file(REMOVE_RECURSE ${link}) # empty by now
        endif()
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${source} ${link} SYMBOLIC)
    endif()

    set(library tessivar_${name})
    if(ARG_INTERFACE)
        add_library(${library} INTERFACE)
        target_include_directories(${library} INTERFACE ${root})
        target_link_libraries(${library} INTERFACE ${ARG_BELOW})
    else()
        add_library(${library} STATIC)
        target_include_directories(${library} PUBLIC ${root})
        target_link_libraries(${library} PUBLIC ${ARG_BELOW})
    endif()
endfunction()
