# How the build stays fast: a compiler cache that a clone at any path shares, and precompiled
# headers for the targets that include Qt Widgets. Nothing here changes what is built.
#
# Included before the targets are defined (for the launcher) and finished by
# quillmark_speed_up_targets() once they are.

# The cache hashes paths relative to the source folder and ignores the working folder, so a fresh
# clone somewhere else (CI's checkout, another worktree) hits what an earlier clone put in it.
# The header checks the precompiled headers need are relaxed the way ccache asks for them.
find_program(CCACHE_PROGRAM ccache)
option(QUILLMARK_CCACHE "Compile through ccache when it is installed" ON)
if(QUILLMARK_CCACHE AND CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(quillmark_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${quillmark_launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${quillmark_launcher})
endif()

# Each GUI test class is a program of its own, and every one links the whole GUI library: with the
# default linker that is about four seconds of CPU each, with lld under one (gold in between). The
# fastest linker the compiler accepts links the test programs; the shipped programs and the
# sanitizer build keep the default one.
include(CheckLinkerFlag)
set(quillmark_fast_linker "")
if(NOT QUILLMARK_SANITIZE)
    foreach(linker lld gold)
        check_linker_flag(CXX -fuse-ld=${linker} quillmark_has_${linker})
        if(quillmark_has_${linker})
            set(quillmark_fast_linker -fuse-ld=${linker})
            break()
        endif()
    endforeach()
endif()

function(quillmark_link_fast target)
    if(quillmark_fast_linker)
        target_link_options(${target} PRIVATE ${quillmark_fast_linker})
    endif()
endfunction()

option(QUILLMARK_PCH "Precompile the Qt and standard headers of the Qt targets" ON)

# The headers nearly every window file includes; a change to one of them is rare, and a file that
# includes a header also listed here compiles the same either way.
set(quillmark_qt_pch_headers
    <QAction> <QApplication> <QCheckBox> <QDialog> <QHash> <QHeaderView> <QKeyEvent> <QLabel>
    <QLineEdit> <QList> <QListWidget> <QObject> <QPainter> <QPlainTextEdit> <QPointer>
    <QPushButton> <QString> <QStringList> <QTimer> <QTreeView> <QWidget>
    <algorithm> <filesystem> <functional> <memory> <optional> <string> <string_view> <vector>)

function(quillmark_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(child ${children})
        quillmark_collect_targets(${child} child_targets)
        list(APPEND targets ${child_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Whether `target` compiles C++ against Qt Widgets (directly or through a library it links).
function(quillmark_uses_widgets target out)
    set(result OFF)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE"
       OR type STREQUAL "SHARED_LIBRARY")
        get_target_property(libs ${target} LINK_LIBRARIES)
        foreach(lib ${libs})
            if(lib MATCHES "^(Qt6::Widgets|quillmark_gui|quillmark_gui_test_support|quillpeek_viewer)$")
                set(result ON)
            endif()
        endforeach()
    endif()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Every Qt Widgets target gets the precompiled header. The GUI library compiles it once and the
# window tests, programs and tools reuse it: their options are the library's, plus include folders
# and definitions the header never reads (the compiler refuses a header that does not fit, and
# -Werror makes that a build error rather than a silent slow path).
function(quillmark_speed_up_targets)
    if(NOT QUILLMARK_PCH)
        return()
    endif()
    quillmark_collect_targets(${PROJECT_SOURCE_DIR} targets)
    if(NOT TARGET quillmark_gui)
        return()
    endif()
    target_precompile_headers(quillmark_gui PRIVATE ${quillmark_qt_pch_headers})
    if(CMAKE_CXX_COMPILER_LAUNCHER)
        # Lets the cache hash a file that uses the header when it must preprocess it.
        target_compile_options(quillmark_gui PRIVATE -fpch-preprocess)
    endif()
    foreach(target ${targets})
        if(target STREQUAL "quillmark_gui")
            continue()
        endif()
        quillmark_uses_widgets(${target} widgets)
        if(widgets)
            target_precompile_headers(${target} REUSE_FROM quillmark_gui)
        endif()
    endforeach()
endfunction()
