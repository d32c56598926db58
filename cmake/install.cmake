# What `cmake --install` puts under the prefix, and the packages CPack makes
# from it: a .deb on Linux, a .zip of the Windows build.
#
#   programs     tpfasm, tpfasm-tool, their man pages, README and licence
#   development  libtpfasm.a, <tpfasm/tpfasm.h>, the CMake package
#                (find_package(tpfasm CONFIG) -> tpfasm::tpfasm), tpfasm.pc
include(CMakePackageConfigHelpers)

if(WIN32)
  # The .zip holds the two programs with their notes at its top.
  set(tpfasm_program_dir .)
  set(tpfasm_doc_dir .)
else()
  set(tpfasm_program_dir ${CMAKE_INSTALL_BINDIR})
  set(tpfasm_doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()

install(TARGETS tpfasm tpfasm-tool RUNTIME DESTINATION ${tpfasm_program_dir} COMPONENT programs)
install(FILES README.md DESTINATION ${tpfasm_doc_dir} COMPONENT programs)
if(WIN32)
  install(FILES LICENSE DESTINATION ${tpfasm_doc_dir} COMPONENT programs)
else()
  # Debian keeps the licence as the package's copyright file.
  install(FILES LICENSE DESTINATION ${tpfasm_doc_dir} RENAME copyright COMPONENT programs)
  # Man pages, compressed as Debian ships them.
  foreach(page tpfasm.1 tpfasm-tool.1)
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
      COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/man/${page} > ${gz}
      DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/${page}
      COMMENT "Compressing the man page ${page}")
    list(APPEND tpfasm_man_pages ${gz})
  endforeach()
  add_custom_target(man-pages ALL DEPENDS ${tpfasm_man_pages})
  install(FILES ${tpfasm_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
endif()

set(tpfasm_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/tpfasm)
install(TARGETS tpfasm_library EXPORT tpfasmTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
# `cmake --install --strip` (and cpack) take the debug information out of
# the archive too, as Debian's packages have it; the programs CMake strips.
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:tpfasm_library>\")
endif()" COMPONENT development)
endif()
install(FILES include/tpfasm/tpfasm.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tpfasm COMPONENT development)
install(EXPORT tpfasmTargets NAMESPACE tpfasm:: DESTINATION ${tpfasm_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/package/tpfasmConfig.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/tpfasmConfig.cmake
                              INSTALL_DESTINATION ${tpfasm_cmake_dir})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/tpfasmConfigVersion.cmake
                                 COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tpfasmConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/tpfasmConfigVersion.cmake
        DESTINATION ${tpfasm_cmake_dir} COMPONENT development)
# The .pc file finds the prefix from its own place, so the tree can move.
file(RELATIVE_PATH TPFASM_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TPFASM_PC_TO_PREFIX "${TPFASM_PC_TO_PREFIX}")
configure_file(cmake/package/tpfasm.pc.in ${CMAKE_CURRENT_BINARY_DIR}/tpfasm.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/tpfasm.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT development)

# Packages.
set(CPACK_PACKAGE_NAME tpfasm)
set(CPACK_PACKAGE_VENDOR "the tpfasm developers")
set(CPACK_PACKAGE_CONTACT "the tpfasm developers <tpfasm@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "assembler and disassembler for Direct3D 10/11 shader bytecode")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "tpfasm assembles the text that the platform's shader disassembler prints\n"
    "(shader models 4 and 5) back into compiled shaders (DXBC containers), and\n"
    "runs that in bulk over game shader caches. tpfasm-tool assembles,\n"
    "disassembles and verifies one file at a time. libtpfasm and\n"
    "<tpfasm/tpfasm.h> do the same for other programs.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
if(WIN32)
  # The programs alone: the library is for builds with this toolchain.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL programs)
  set(CPACK_PACKAGE_FILE_NAME tpfasm-${PROJECT_VERSION}-windows-x64)
  set(CPACK_ARCHIVE_PROGRAMS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the programs' shared libraries
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()
include(CPack)
