# How the build stays fast as the code grows: ccache that still hits with precompiled headers,
# precompiled headers shared by every target of one kind, unity builds and a faster linker.
# Only build settings live here; what a target builds stays in its own CMakeLists.txt.

option(QUILLORA_PCH "Precompile the common Qt, standard, JSON and test headers" ON)
option(QUILLORA_UNITY "Compile sources in batches (unity build)" ON)
# Every batch compiles again the inline and template code its headers share (Qt, JSON, coroutine
# frames), which under the sanitizers is most of its time: two app batches of eight took 1.5 times
# as long as the one batch of sixteen holding the same files.
set(QUILLORA_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch (a one-file edit recompiles its batch)")

# ccache reads its settings from the environment too. The precompiled header's own macros and the
# time macros it may contain would otherwise make ccache refuse every source that uses it. In depend
# mode ccache keys a result on the compiler's own dependency list (-MD), so a miss no longer runs
# the preprocessor a second time (about 0.7 s per batch, all of it wasted with an empty cache).
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_DEPEND=true
        ${CCACHE_PROGRAM})
endif()

# A target's moc step waits by default for every library it links to be built, which chains the
# layers one after another (core, then domain, then data...) and leaves cores idle. No moc here needs
# a file another target generates, so each target's moc runs as soon as the build starts.
set(CMAKE_AUTOGEN_ORIGIN_DEPENDS OFF)

if(QUILLORA_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE ${QUILLORA_UNITY_BATCH_SIZE})
endif()
# In a batch every source is an included file, and GCC then takes the coroutine frames that hold a
# type of the source's anonymous namespace for a header's class with such a member. Builds without
# batches keep the warning.
target_compile_options(quillora_warnings INTERFACE
    $<$<BOOL:$<TARGET_PROPERTY:UNITY_BUILD>>:-Wno-subobject-linkage>)

# lld links the sanitizer builds' test programs several times faster than ld.bfd.
find_program(QUILLORA_LLD ld.lld)
if(QUILLORA_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Precompiled headers: each kind of target (non-UI code, widget code, and the tests of each) shares
# one precompiled header, compiled once by a small holder target. A target reusing it compiles with
# the same flags, and the macros these headers test are the same on every target of its kind. QtTest
# stays out: its headers test QT_TESTCASE_BUILDDIR, which differs between test folders.
set(QUILLORA_PCH_NONUI
    <algorithm> <array> <chrono> <cmath> <exception> <functional> <limits> <map> <memory>
    <optional> <stdexcept> <string> <string_view> <utility> <variant> <vector>
    <QByteArray> <QDate> <QDateTime> <QDebug> <QHash> <QList> <QObject> <QPointer>
    <QRegularExpression> <QString> <QStringList> <QTimer> <QVariant>
    <QCoro/QCoroTask> <nlohmann/json.hpp>)
set(QUILLORA_PCH_WIDGETS
    <QAbstractButton> <QColor> <QEvent> <QFrame> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
    <QLocale> <QPainter> <QPainterPath> <QPushButton> <QScrollArea> <QScrollBar> <QStackedWidget>
    <QVBoxLayout> <QWidget>)
set(QUILLORA_PCH_TESTS
    <QDir> <QFile> <QTemporaryDir> <gtest/gtest.h> <gmock/gmock.h>)

# quillora_pch_holder(<kind> HEADERS <header>... LIBRARIES <library>...): the target
# quillora_pch_<kind>, which compiles the headers with the flags of a target linking the libraries.
function(quillora_pch_holder kind)
    if(NOT QUILLORA_PCH)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBRARIES" ${ARGN})
    set(holder quillora_pch_${kind})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${holder}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header of ${kind} targets.\n")
    add_library(${holder} OBJECT ${source})
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF UNITY_BUILD OFF)
    target_link_libraries(${holder} PRIVATE ${ARG_LIBRARIES} quillora_warnings)
    target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
endfunction()

# quillora_use_pch(<kind> <target>...): the targets include the precompiled header of <kind>.
function(quillora_use_pch kind)
    if(NOT QUILLORA_PCH)
        return()
    endif()
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM quillora_pch_${kind})
        # A precompiled header holds the optimisation level's macros, so a target reusing src/'s
        # compiles at src/'s level.
        if(QUILLORA_OPTIMISE_SOURCES AND kind MATCHES "^(nonui|widgets)$")
            target_compile_options(${target} PRIVATE -O2)
        endif()
        # ... and its sanitizers (the tests' own code leaves UndefinedBehaviorSanitizer out).
        if(QUILLORA_SANITIZE AND kind MATCHES "^(nonui|widgets)$")
            target_compile_options(${target} PRIVATE -fsanitize=undefined -fno-sanitize-recover=undefined)
        endif()
        # The tests' headers hold GoogleTest's, compiled with its settings: a program that reuses them
        # without testing anything (a picture program, a benchmark) takes those settings too.
        if(kind MATCHES "^test_")
            target_link_libraries(${target} PRIVATE GTest::gtest)
        endif()
        # Most targets' moc file is empty or a few classes, and loading the header costs more than
        # the little it would parse.
        get_target_property(binary_dir ${target} BINARY_DIR)
        set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
            TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endforeach()
endfunction()

# quillora_sanitize_as_tests(): the targets of the calling folder run under AddressSanitizer alone:
# UndefinedBehaviorSanitizer stays on the program's code (src/, host/) that they drive, and a batch
# compiles a fifth faster without it.
function(quillora_sanitize_as_tests)
    if(NOT QUILLORA_SANITIZE)
        return()
    endif()
    get_directory_property(options COMPILE_OPTIONS)
    list(TRANSFORM options REPLACE "^-fsanitize=address,undefined$" "-fsanitize=address")
    list(REMOVE_ITEM options -fno-sanitize-recover=undefined)
    set_directory_properties(PROPERTIES COMPILE_OPTIONS "${options}")
endfunction()

# quillora_moc_only_if_needed(<target>...): AUTOMOC off for a target none of whose sources (nor the
# header of the same name beside each) declares a Qt meta-object or includes a .moc file. Most test
# and benchmark programs declare none, yet each would still run moc over its sources and compile an
# empty mocs_compilation.cpp under the sanitizers.
function(quillora_moc_only_if_needed)
    foreach(target IN LISTS ARGN)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        # A target without sources of its own keeps its (empty) moc file as its one source.
        if(NOT sources)
            continue()
        endif()
        set(needed OFF)
        foreach(source IN LISTS sources)
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
            cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
            foreach(file IN ITEMS ${source} ${header})
                if(EXISTS ${file})
                    file(STRINGS ${file} hits LIMIT_COUNT 1
                        REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include \"[^\"]*\\.moc\"")
                    if(hits)
                        set(needed ON)
                        break()
                    endif()
                endif()
            endforeach()
            if(needed)
                break()
            endif()
        endforeach()
        if(NOT needed)
            set_target_properties(${target} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
endfunction()

# moc reads every header that an #include names and that it can find, to learn the macros in them.
# With Qt's include folders on its path that is about a second per header, nearly all of it in Qt's
# own headers, and the app's moc step alone held up every app batch for three minutes on two cores.
# The project's headers need nothing from there: moc knows Qt's macros itself, and a type a signal or
# property needs complete but finds only declared fails the build, never quietly. So moc is run
# through a small script that keeps only the project's own -I folders (the compiler's predefined
# macros still come in through --include).
option(QUILLORA_MOC_OWN_HEADERS "Run moc with only the project's own include folders" ON)
if(QUILLORA_MOC_OWN_HEADERS)
    get_target_property(QUILLORA_REAL_MOC Qt6::moc IMPORTED_LOCATION)
    set(QUILLORA_MOC_SCRIPT ${PROJECT_BINARY_DIR}/moc-own-headers.sh)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-own-headers.sh.in ${QUILLORA_MOC_SCRIPT} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

# quillora_moc_own_headers(<folder>): every target with AUTOMOC in the folder and below it uses
# that script. Called once, after every folder is added.
function(quillora_moc_own_headers dir)
    if(NOT QUILLORA_MOC_OWN_HEADERS)
        return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${QUILLORA_MOC_SCRIPT})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        quillora_moc_own_headers(${sub})
    endforeach()
endfunction()
