# Our own targets link this; third-party headers come in as system headers and stay quiet.
add_library(quillora_warnings INTERFACE)
target_compile_options(quillora_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${QUILLORA_WERROR}>:-Werror>)

if(QUILLORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
