# One static library per layer, built from every source below its folder, so adding a
# class means adding its two files and nothing else.
function(doz_layer name)
    cmake_parse_arguments(L "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS} PRIVATE doz_warnings ${L_PRIVATE_DEPS})
endfunction()

# One GoogleTest program per layer from every test source below its folder; ctest labels
# the cases with the layer name.
function(doz_tests layer)
    cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(test_${layer} ${sources})
    target_link_libraries(test_${layer} PRIVATE ${T_DEPS} doz_testsupport GTest::gtest GTest::gmock GTest::gtest_main
                                                doz_warnings)
    # Every layer's tests may start the stand-in and the real-time server, so they must be built first.
    if(TARGET dozuzezo-standin)
        add_dependencies(test_${layer} dozuzezo-standin)
    endif()
    if(TARGET dozuzezo-realtime)
        add_dependencies(test_${layer} dozuzezo-realtime)
    endif()
    gtest_discover_tests(test_${layer} PROPERTIES LABELS ${layer} TIMEOUT 300 DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
