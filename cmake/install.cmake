# Installing and packaging: `cmake --install BUILD --prefix DIR` and `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS korvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# korvane runs it from its own folder for print to PDF.
if(TARGET korvane-preview)
  install(TARGETS korvane-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/korvane)
install(FILES README.md debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual pages, with the version filled in, and the changelog go out
# compressed as Debian has them.
set(KORVANE_MAN_PAGE ${PROJECT_BINARY_DIR}/korvane.1)
configure_file(man/korvane.1.in ${KORVANE_MAN_PAGE} @ONLY)
set(KORVANE_PREVIEW_MAN_PAGE ${PROJECT_BINARY_DIR}/korvane-preview.1)
configure_file(man/korvane-preview.1.in ${KORVANE_PREVIEW_MAN_PAGE} @ONLY)
find_program(GZIP_COMMAND gzip)
# install_compressed(FILE DESTINATION NAME): FILE as DESTINATION/NAME.gz.
function(install_compressed file destination name)
  if(GZIP_COMMAND)
    set(gz ${PROJECT_BINARY_DIR}/${name}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${GZIP_COMMAND} -9 -n -c ${file} > ${gz}
      DEPENDS ${file}
      COMMENT "Compressing ${name}")
    add_custom_target(compress_${name} ALL DEPENDS ${gz})
    install(FILES ${gz} DESTINATION ${destination})
  else()
    install(FILES ${file} DESTINATION ${destination} RENAME ${name})
  endif()
endfunction()
install_compressed(${KORVANE_MAN_PAGE} ${CMAKE_INSTALL_MANDIR}/man1 korvane.1)
if(TARGET korvane-preview)
  install_compressed(${KORVANE_PREVIEW_MAN_PAGE} ${CMAKE_INSTALL_MANDIR}/man1 korvane-preview.1)
endif()
# The package's version has no Debian revision: a native package's changelog.
install_compressed(${PROJECT_SOURCE_DIR}/debian/changelog ${CMAKE_INSTALL_DOCDIR} changelog)
# korvane is linked statically on purpose (its start-up and memory), which
# Debian's checker would otherwise count as an error.
install(FILES debian/korvane.lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME korvane)

# The program finds its delivered files from its own place: share/korvane beside
# bin/ once installed, wherever the prefix was moved; the source tree's data/
# while it is still in the build folder.
file(RELATIVE_PATH share_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_FULL_DATADIR}/korvane)
target_compile_definitions(korvane_platform PRIVATE
  KORVANE_BUILD_FOLDER="$<TARGET_FILE_DIR:korvane>"
  KORVANE_SOURCE_DATA="${PROJECT_SOURCE_DIR}/data"
  KORVANE_SHARE_FROM_BIN="${share_from_bin}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Korvane maintainers <maintainers@korvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "keyboard-driven writer of invoices and other business documents")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Korvane writes invoices, statements, purchase orders, work orders, receipts
and other business documents on an 80 x 25 text screen and prints them on a
line printer, a print spooler or a file.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies are read off the binaries themselves, so they stay right
# however they are linked (korvane is static; korvane-preview needs cairo);
# without dpkg-shlibdeps they are the run-time libraries named here.
find_program(DPKG_SHLIBDEPS_COMMAND dpkg-shlibdeps)
find_program(FILE_COMMAND file)
if(DPKG_SHLIBDEPS_COMMAND AND FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(TARGET korvane-preview)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libcairo2, libfontconfig1")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
# The preview draws with this font, found through fontconfig, not linked.
if(TARGET korvane-preview)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
endif()
# A journal on a PostgreSQL server loads libpq when it is first opened; the
# program runs without it otherwise, so it is suggested, not required.
if(LIBPQ_INCLUDE_DIR)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS libpq5)
endif()
# The SQLite the static program carries (cmake/sqlite.cmake), as Debian asks.
set(CPACK_KORVANE_BUILT_USING "${KORVANE_SQLITE_BUILT_USING}")
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-built-using.cmake)
include(CPack)
