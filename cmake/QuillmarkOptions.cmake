# Shared compile options: every library and executable links quillmark_options.
add_library(quillmark_options INTERFACE)
target_compile_features(quillmark_options INTERFACE cxx_std_23)
target_compile_options(quillmark_options INTERFACE
    -Wall -Wextra -Wpedantic $<$<COMPILE_LANGUAGE:CXX>:-Wold-style-cast>)
target_compile_definitions(quillmark_options INTERFACE
    QUILLMARK_VERSION="${PROJECT_VERSION}")
target_include_directories(quillmark_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

option(QUILLMARK_WERROR "Treat compiler warnings as errors" OFF)
if(QUILLMARK_WERROR)
    target_compile_options(quillmark_options INTERFACE -Werror)
endif()

# Qt targets additionally link this one.
add_library(quillmark_qt_options INTERFACE)
target_compile_definitions(quillmark_qt_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
target_link_libraries(quillmark_qt_options INTERFACE quillmark_options)

option(QUILLMARK_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)
if(QUILLMARK_SANITIZE)
    target_compile_options(quillmark_options INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(quillmark_options INTERFACE -fsanitize=address,undefined)
endif()
