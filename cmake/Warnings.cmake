# Our own targets link this; third-party headers come in as system headers and stay quiet.
add_library(quillora_warnings INTERFACE)
target_compile_options(quillora_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${QUILLORA_WERROR}>:-Werror>)

if(QUILLORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The optimised test tree (scripts/test): AddressSanitizer alone, where the compiler optimises as a
# release does.
option(QUILLORA_ASAN "Build with AddressSanitizer alone" OFF)
if(QUILLORA_ASAN)
    add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
endif()
