# Native build of the portable core: tests under AddressSanitizer and UndefinedBehaviorSanitizer,
# and, with clang, the libFuzzer targets. The benchmark build turns the sanitizers off.
option(SNAPWICK_SANITIZE "Build the native core and its tests with sanitizers" ON)
option(SNAPWICK_BENCH "Build the native benchmarks of the core" OFF)
if(SNAPWICK_SANITIZE)
    set(sanitizers "-fsanitize=address,undefined" "-fno-omit-frame-pointer"
                   "-fno-sanitize-recover=undefined")
    add_compile_options(${sanitizers} -g)
    add_link_options(${sanitizers})
endif()
if(SNAPWICK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(SNAPWICK_FUZZERS ON)
    # Coverage feedback for the fuzzers covers the core library as well as the fuzz targets.
    add_compile_options(-fsanitize=fuzzer-no-link)
else()
    set(SNAPWICK_FUZZERS OFF)
endif()
