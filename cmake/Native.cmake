# Native build of the portable core: tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and, with clang, the libFuzzer targets.
set(SNAPWICK_SANITIZE "-fsanitize=address,undefined" "-fno-omit-frame-pointer"
                      "-fno-sanitize-recover=undefined")
add_compile_options(${SNAPWICK_SANITIZE} -g)
add_link_options(${SNAPWICK_SANITIZE})
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(SNAPWICK_FUZZERS ON)
    # Coverage feedback for the fuzzers covers the core library as well as the fuzz targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
else()
    set(SNAPWICK_FUZZERS OFF)
endif()
