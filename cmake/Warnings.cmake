function(snapwick_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                                             -Wno-missing-field-initializers)
    if(SNAPWICK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
