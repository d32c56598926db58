# What `cmake --install` puts under the prefix, and the packages CPack makes
# from it: a .deb on Linux, a .zip of the Windows build.
#
#   programs     tpfasm, tpfasm-tool, their man pages, README and licence
#                (the .deb tpfasm; the Windows .zip)
#   development  libtpfasm.a, <tpfasm/tpfasm.h>, the CMake package
#                (find_package(tpfasm CONFIG) -> tpfasm::tpfasm), tpfasm.pc
#                (the .deb libtpfasm-dev)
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
if(WIN32)
  install(FILES cmake/package/README-windows.txt DESTINATION ${tpfasm_doc_dir} RENAME README.txt COMPONENT programs)
  install(FILES README.md LICENSE DESTINATION ${tpfasm_doc_dir} COMPONENT programs)
else()
  set(TPFASM_MAINTAINER "The tpfasm developers <maintainers@tpfasm.org>" CACHE STRING
      "Maintainer of the Debian packages: NAME <ADDRESS>")
  install(FILES README.md DESTINATION ${tpfasm_doc_dir} COMPONENT programs)
  # Each Debian package keeps the licence as its copyright file and the
  # Debian changelog, compressed, in its own doc folder; the programs'
  # package says why they are linked statically (README.Debian, and the
  # lintian override that cites it).
  configure_file(cmake/package/changelog.Debian.in ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
  set(gz_changelog ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian.gz)
  # Man pages, compressed as Debian ships them.
  set(tpfasm_gzipped)
  foreach(page man/tpfasm.1 man/tpfasm-tool.1 ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.Debian)
    get_filename_component(name ${page} NAME)
    get_filename_component(source ${page} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/packaging
      COMMAND gzip -9n -c ${source} > ${gz}
      DEPENDS ${source}
      COMMENT "Compressing ${name}")
    list(APPEND tpfasm_gzipped ${gz})
  endforeach()
  add_custom_target(packaging-files ALL DEPENDS ${tpfasm_gzipped})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/tpfasm.1.gz ${CMAKE_CURRENT_BINARY_DIR}/packaging/tpfasm-tool.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT programs)
  foreach(component_package IN ITEMS programs:tpfasm development:libtpfasm-dev)
    string(REPLACE ":" ";" pair ${component_package})
    list(GET pair 0 component)
    list(GET pair 1 package)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} RENAME copyright
            COMPONENT ${component})
    install(FILES ${gz_changelog} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endforeach()
  install(FILES cmake/package/README.Debian DESTINATION ${tpfasm_doc_dir} COMPONENT programs)
  install(FILES cmake/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
          RENAME tpfasm COMPONENT programs)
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
set(tpfasm_summary "assembler and disassembler for Direct3D 10/11 shader bytecode")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "tpfasm assembles the text that the platform's shader disassembler prints\n"
    "(shader models 4, 5 and 5.1, and the level-9 targets) back into compiled\n"
    "shaders (DXBC containers), and runs that in bulk over game shader caches.\n"
    "tpfasm-tool assembles, disassembles and verifies one file at a time.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
if(WIN32)
  # The programs alone: the library is for builds with this toolchain.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${tpfasm_summary}")
  set(CPACK_GENERATOR ZIP)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENTS_ALL programs)
  set(CPACK_PACKAGE_FILE_NAME tpfasm-${PROJECT_VERSION}-windows-x64)
  set(CPACK_ARCHIVE_PROGRAMS_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
else()
  # Two packages, as Debian splits them: tpfasm (the programs) and
  # libtpfasm-dev (the library, its header, CMake package and .pc file).
  # Each description's first line is its own synopsis (no package-wide
  # summary, which CPack would put before both).
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL programs development)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_PACKAGE_CONTACT "${TPFASM_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TPFASM_MAINTAINER}")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the programs' shared libraries
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME tpfasm)
  set(CPACK_DEBIAN_PROGRAMS_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "${tpfasm_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libtpfasm-dev)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "libstdc++-12-dev | libstdc++-dev")
  string(CONCAT CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
      "library for assembling and disassembling Direct3D 10/11 shaders\n"
      "libtpfasm assembles the text that the platform's shader disassembler\n"
      "prints back into compiled shaders (DXBC containers), disassembles and\n"
      "verifies them, through one header, <tpfasm/tpfasm.h>. This package holds\n"
      "the static library, the header, a CMake package and a pkg-config file.")
endif()
include(CPack)
