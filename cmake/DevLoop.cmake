# What keeps the developers' loop short: results shared between checkouts through ccache and a fast linker. The
# figures are in docs/architecture.md (Tools, tests and measures: The build).

# The debug information names the checkout's folder, and ccache keys every -g compile on its working folder, so no
# two checkouts (each engineer's worktree) ever shared a result. Written relative to the checkout, the key is the
# same everywhere below ccache's base_dir; the paths in the debug information become relative to the checkout.
add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)

# About forty programs link the layers, so links are most of a rebuild after a change to a common header. mold (else
# lld) links them several times faster than the system's ld. DOZ_LINKER names one, or "default" for the compiler's.
set(DOZ_LINKER auto CACHE STRING "The linker: auto (mold, else lld, else the compiler's), mold, lld or default")
set(_doz_linker "")
if(DOZ_LINKER STREQUAL "auto")
    include(CheckLinkerFlag)
    foreach(candidate mold lld)
        check_linker_flag(CXX -fuse-ld=${candidate} DOZ_LINKER_${candidate}_WORKS)
        if(DOZ_LINKER_${candidate}_WORKS)
            set(_doz_linker ${candidate})
            break()
        endif()
    endforeach()
elseif(NOT DOZ_LINKER STREQUAL "default")
    set(_doz_linker ${DOZ_LINKER})
endif()
if(_doz_linker)
    add_link_options(-fuse-ld=${_doz_linker})
endif()

# Split debug information: an object carries about half the bytes (the rest goes to a .dwo file beside it, where gdb
# finds it), so the archives and the links have half as much to read and write.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-gsplit-dwarf>)
endif()
