# Precompiled headers: the standard, Qt and third-party headers nearly every source includes are
# parsed once per target group instead of once per source. Our own headers stay out, so editing one
# never rebuilds a precompiled header. Switch off with -DQUILLORA_PCH=OFF (e.g. to check includes).
option(QUILLORA_PCH "Precompile the common standard, Qt and third-party headers" ON)

set(QUILLORA_PCH_CORE
    <algorithm> <chrono> <functional> <map> <memory> <optional> <string> <string_view>
    <unordered_map> <unordered_set> <utility> <vector>
    <QByteArray> <QDate> <QDateTime> <QDebug> <QHash> <QList> <QObject> <QPointer> <QString>
    <QStringList> <QTimer> <QUrl> <QVariant>
    <QCoroTask> <nlohmann/json.hpp>)
set(QUILLORA_PCH_GUI ${QUILLORA_PCH_CORE}
    <QApplication> <QColor> <QFont> <QHBoxLayout> <QLabel> <QPainter> <QPushButton> <QVBoxLayout>
    <QWidget>)
set(QUILLORA_PCH_TEST <gtest/gtest.h> <QTemporaryDir>)

# quillora_precompile(<target> CORE|GUI|TEST_CORE|TEST_GUI): the target makes its own precompiled
# header from the named list.
function(quillora_precompile target kind)
    if(NOT QUILLORA_PCH)
        return()
    endif()
    if(kind STREQUAL "CORE")
        set(headers ${QUILLORA_PCH_CORE})
    elseif(kind STREQUAL "GUI")
        set(headers ${QUILLORA_PCH_GUI})
    elseif(kind STREQUAL "TEST_CORE")
        set(headers ${QUILLORA_PCH_CORE} ${QUILLORA_PCH_TEST})
    elseif(kind STREQUAL "TEST_GUI")
        set(headers ${QUILLORA_PCH_GUI} ${QUILLORA_PCH_TEST})
    else()
        message(FATAL_ERROR "quillora_precompile: unknown kind ${kind}")
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# quillora_precompile_like(<target> <from>): the target uses the precompiled header of <from>, which
# is compiled with the same flags (a test program and the test main it links, a layer and the one
# below it).
function(quillora_precompile_like target from)
    if(QUILLORA_PCH)
        target_precompile_headers(${target} REUSE_FROM ${from})
    endif()
endfunction()
