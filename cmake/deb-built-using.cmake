# Run by cpack once it has made the package (CPACK_POST_BUILD_SCRIPTS): the
# static program carries a copy of SQLite, which Debian asks a package to
# declare in Built-Using. CPack has no such field, so the package is taken
# apart, given the field before its Description, and put together again.
if(NOT CPACK_KORVANE_BUILT_USING)
  return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${deb}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not take ${deb} apart")
  endif()
  file(READ "${tree}/DEBIAN/control" control)
  string(REPLACE "\nDescription: " "\nBuilt-Using: ${CPACK_KORVANE_BUILT_USING}\nDescription: "
         control "${control}")
  file(WRITE "${tree}/DEBIAN/control" "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -b "${tree}" "${deb}"
                  OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "dpkg-deb could not put ${deb} together again")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
