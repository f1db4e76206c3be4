# Our own targets link this; third-party headers come in as system headers and stay quiet.
add_library(quillora_warnings INTERFACE)
target_compile_options(quillora_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
    $<$<BOOL:${QUILLORA_WERROR}>:-Werror>)

if(QUILLORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The program's own code (src/ and host/) optimised as a release is while the tests stay at -O0: the
# test tree (scripts/test) runs every test against the code a chemist runs, under both sanitizers, for
# compiler faults that show only when it optimises (a second start crashed in the release build alone).
# Targets elsewhere that share src/'s precompiled headers take the same level (BuildSpeed.cmake).
option(QUILLORA_OPTIMISE_SOURCES "Compile src/ and host/ at -O2" OFF)

# AddressSanitizer alone, e.g. for a release-like build to try by hand.
option(QUILLORA_ASAN "Build with AddressSanitizer alone" OFF)
if(QUILLORA_ASAN)
    add_compile_options(-fsanitize=address -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
endif()
