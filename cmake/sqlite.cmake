# The journal's embedded database: Debian's SQLite from its source package,
# of the version pinned in cmake/sqlite-pin.txt, made into one C file by
# tools/sqlite-source (run by tools/install-deps), and compiled here with the
# program's options: without the parts the journal never uses, small, one
# thread. Without that file, or with KORVANE_SYSTEM_SQLITE, the system's
# libsqlite3 is linked instead (Debian: libsqlite3-dev), and works the same.
set(KORVANE_SQLITE_DIR "${CMAKE_CURRENT_SOURCE_DIR}/.deps/sqlite" CACHE PATH
    "Folder of SQLite's sqlite3.c and sqlite3.h (tools/sqlite-source makes it)")
option(KORVANE_SYSTEM_SQLITE "Link the system's libsqlite3 even where .deps/sqlite is made" OFF)
set(KORVANE_SQLITE_PIN "${CMAKE_CURRENT_SOURCE_DIR}/cmake/sqlite-pin.txt")

# korvane_sqlite_pinned(KEY VARIABLE): the value of KEY in the pin.
function(korvane_sqlite_pinned key variable)
  file(STRINGS "${KORVANE_SQLITE_PIN}" line REGEX "^${key} ")
  string(REGEX REPLACE "^${key} +" "" value "${line}")
  if(value STREQUAL "")
    message(FATAL_ERROR "SQLite: ${KORVANE_SQLITE_PIN} gives no ${key}")
  endif()
  set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# What cmake/install.cmake declares as the package's Built-Using: the
# source of the SQLite the static program carries.
set(KORVANE_SQLITE_BUILT_USING "")

if(NOT KORVANE_SYSTEM_SQLITE AND EXISTS "${KORVANE_SQLITE_DIR}/sqlite3.c"
   AND EXISTS "${KORVANE_SQLITE_DIR}/sqlite3.h" AND EXISTS "${KORVANE_SQLITE_DIR}/sqlite_cfg.h")
  # A folder made from another source is refused, never compiled: a newer
  # SQLite comes in only by a change of the pin.
  korvane_sqlite_pinned(version pinned_version)
  file(READ "${KORVANE_SQLITE_DIR}/SOURCE" made_from)
  string(STRIP "${made_from}" made_from)
  if(NOT made_from STREQUAL "sqlite3_${pinned_version}")
    message(FATAL_ERROR "SQLite: ${KORVANE_SQLITE_DIR} was made from ${made_from}, the pin "
      "(cmake/sqlite-pin.txt) says sqlite3_${pinned_version}. Remove that folder and run "
      "tools/sqlite-source, or take the other source by changing the pin.")
  endif()
  foreach(file sqlite3.c sqlite3.h)
    korvane_sqlite_pinned(${file}-sha256 pinned_sum)
    file(SHA256 "${KORVANE_SQLITE_DIR}/${file}" sum)
    if(NOT sum STREQUAL pinned_sum)
      message(FATAL_ERROR "SQLite: ${KORVANE_SQLITE_DIR}/${file} has the checksum ${sum}, the "
        "pin (cmake/sqlite-pin.txt) says ${pinned_sum}. Remove that folder and run "
        "tools/sqlite-source.")
    endif()
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KORVANE_SQLITE_PIN}"
    "${KORVANE_SQLITE_DIR}/SOURCE" "${KORVANE_SQLITE_DIR}/sqlite3.c" "${KORVANE_SQLITE_DIR}/sqlite3.h")
  set(KORVANE_SQLITE_BUILT_USING "sqlite3 (= ${pinned_version})")
  message(STATUS "SQLite: ${made_from} (pinned, checksums match), compiled with the program")
  add_library(korvane_sqlite STATIC "${KORVANE_SQLITE_DIR}/sqlite3.c")
  # sqlite_cfg.h beside it.
  target_include_directories(korvane_sqlite PRIVATE "${KORVANE_SQLITE_DIR}")
  target_include_directories(korvane_sqlite SYSTEM PUBLIC "${KORVANE_SQLITE_DIR}")
  # Someone else's code: its warnings are not the program's to mend, and the
  # sanitizer and fuzzer builds leave it as it is delivered, as they leave the
  # C library. Small code over fast code (the journal's figures in
  # bench/RESULTS.md hold with it).
  set_property(TARGET korvane_sqlite PROPERTY COMPILE_OPTIONS "")
  target_compile_options(korvane_sqlite PRIVATE -w -Os)
  target_compile_definitions(korvane_sqlite PRIVATE
    # What SQLite's configure found of the system: without it SQLite syncs
    # with fsync instead of fdatasync and sleeps in whole seconds when busy.
    _HAVE_SQLITE_CONFIG_H
    # The journal is used from one thread, keeps no statistics and loads nothing.
    SQLITE_THREADSAFE=0 SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_OMIT_SHARED_CACHE SQLITE_OMIT_DEPRECATED SQLITE_OMIT_PROGRESS_CALLBACK
    SQLITE_OMIT_TRACE SQLITE_OMIT_GET_TABLE SQLITE_OMIT_COMPLETE SQLITE_OMIT_TCL_VARIABLE
    SQLITE_OMIT_UTF16 SQLITE_OMIT_JSON SQLITE_OMIT_DECLTYPE SQLITE_OMIT_LOOKASIDE
    # Strict SQL: a double-quoted word is a name, never a string.
    SQLITE_DQS=0 SQLITE_LIKE_DOESNT_MATCH_BLOBS SQLITE_MAX_EXPR_DEPTH=0 SQLITE_USE_ALLOCA
    # As Debian builds it: what is deleted is overwritten.
    SQLITE_SECURE_DELETE
    # Pages are taken as they are needed, not twenty at the first.
    SQLITE_DEFAULT_PCACHE_INITSZ=0)
  target_link_libraries(korvane_sqlite PUBLIC m)
else()
  if(KORVANE_SYSTEM_SQLITE)
    message(STATUS "SQLite: the system's libsqlite3 (KORVANE_SYSTEM_SQLITE)")
  else()
    message(STATUS "SQLite: the system's libsqlite3 (tools/sqlite-source did not make .deps/sqlite)")
  endif()
  find_package(SQLite3 REQUIRED)
  add_library(korvane_sqlite INTERFACE)
  target_include_directories(korvane_sqlite INTERFACE ${SQLite3_INCLUDE_DIRS})
  # By its name, so that the static program takes libsqlite3.a.
  target_link_libraries(korvane_sqlite INTERFACE sqlite3)
  # The static program then carries Debian's libsqlite3.a.
  find_program(DPKG_QUERY_COMMAND dpkg-query)
  if(KORVANE_STATIC AND DPKG_QUERY_COMMAND)
    execute_process(COMMAND ${DPKG_QUERY_COMMAND} -W "-f=\${source:Package} (= \${source:Version})"
                            libsqlite3-dev
                    OUTPUT_VARIABLE KORVANE_SQLITE_BUILT_USING ERROR_QUIET
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
