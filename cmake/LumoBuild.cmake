# Build helpers shared by all folders: one library per folder, globbed sources,
# precompiled Qt headers, ccache, sanitizers, and the test/benchmark registration.

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

find_program(LUMO_CCACHE ccache)
if(LUMO_CCACHE)
    # Precompiled headers need these sloppiness settings, or ccache never hits.
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${LUMO_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)
add_compile_definitions(QT_NO_CAST_FROM_BYTEARRAY QT_DEPRECATED_WARNINGS)

if(LUMO_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The sanitized test build links every folder once as a shared library, so that each of the many
# test programs holds only its own code: linked statically, every one of them carried all folders
# with their debug information. The optimised program stays one static link.
option(LUMO_SHARED_FOLDERS "Build the folder libraries as shared libraries" ${LUMO_SANITIZE})
if(LUMO_SHARED_FOLDERS)
    set(LUMO_FOLDER_LIB_TYPE SHARED)
else()
    set(LUMO_FOLDER_LIB_TYPE STATIC)
endif()

set(LUMO_ALL_FOLDERS "" CACHE INTERNAL "")
set(LUMO_PCH_HEADERS <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QMap>
    <QtCore/QHash> <QtCore/QVector> <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDebug> <QtCore/QMutex>
    <QtCore/QVariant> <QtCore/QFile> <QtCore/QDir>)

# lumo_add_folder(name [DEPS folders...] [LIBS libraries...])
# A folder without sources yet makes no target; folders that use it skip it.
function(lumo_add_folder name)
    cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
    file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp)
    file(GLOB _hdr CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.h)
    if(name STREQUAL "office")
        list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
    endif()
    if(NOT _src)
        return()
    endif()
    add_library(${name} ${LUMO_FOLDER_LIB_TYPE} ${_src} ${_hdr})
    # No <name>_EXPORTS macro: nothing uses it, and it would make the shared precompiled header differ.
    set_target_properties(${name} PROPERTIES DEFINE_SYMBOL "")
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${name})
    foreach(dep ${ARG_DEPS})
        if(TARGET ${dep})
            target_link_libraries(${name} PUBLIC ${dep})
        endif()
    endforeach()
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    # One precompiled header for all folders: they are compiled with the same flags, and ten copies
    # of it (100 MB each in the sanitized build) cost disk and a compile each.
    if(name STREQUAL "core")
        target_precompile_headers(${name} PRIVATE ${LUMO_PCH_HEADERS})
    else()
        target_precompile_headers(${name} REUSE_FROM core)
    endif()
    set(LUMO_ALL_FOLDERS ${LUMO_ALL_FOLDERS} ${name} CACHE INTERNAL "")
    if(name STREQUAL "office" AND EXISTS ${CMAKE_SOURCE_DIR}/office/main.cpp)
        add_executable(VararazavIzida ${CMAKE_SOURCE_DIR}/office/main.cpp)
        target_link_libraries(VararazavIzida PRIVATE office)
        set_target_properties(VararazavIzida PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    endif()
endfunction()

function(lumo_existing_folders out)
    set(_l "")
    foreach(f ${LUMO_ALL_FOLDERS})
        if(TARGET ${f})
            list(APPEND _l ${f})
        endif()
    endforeach()
    set(${out} ${_l} PARENT_SCOPE)
endfunction()

# bench/bench_<name>.cpp: one executable each, linked against every folder library.
function(lumo_add_benchmarks)
    file(GLOB _benches CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
    lumo_existing_folders(_libs)
    foreach(b ${_benches})
        get_filename_component(_n ${b} NAME_WE)
        add_executable(${_n} ${b})
        target_link_libraries(${_n} PRIVATE ${_libs} Qt5::Core Qt5::Network SQLite::SQLite3 Threads::Threads)
        target_include_directories(${_n} PRIVATE ${CMAKE_SOURCE_DIR})
        target_compile_definitions(${_n} PRIVATE LUMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
            LUMO_BUILD_DIR="${CMAKE_BINARY_DIR}")
        set_target_properties(${_n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    endforeach()
endfunction()
