# cmake -DBUILD=DIR -DSOURCE=DIR -DWORK=DIR -DSHADER=FILE -DGENERATOR=G
#       -DCXX=COMPILER -DCXX_FLAGS=FLAGS -P install_and_consume.cmake
#
# Installs the build in DIR into a fresh prefix below WORK, then builds the
# consumer program against it twice, through find_package(tpfasm CONFIG)
# and through pkg-config, and runs both on SHADER.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})
foreach(f bin/tpfasm bin/tpfasm-tool include/tpfasm/tpfasm.h)
  if(NOT EXISTS ${prefix}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(GLOB_RECURSE installed RELATIVE ${prefix} ${prefix}/*)
message(STATUS "installed: ${installed}")

# find_package(tpfasm CONFIG)
run(${CMAKE_COMMAND} -S ${SOURCE}/tests/package/consumer -B ${WORK}/consumer -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
if(NOT out MATCHES "tpfasm found in ${prefix}/")
  message(FATAL_ERROR "find_package(tpfasm) did not find the prefix:\n${out}")
endif()
run(${CMAKE_COMMAND} --build ${WORK}/consumer)
run(${WORK}/consumer/consumer ${SHADER})
message(STATUS "find_package consumer: ${out}")

# pkg-config, when the machine has it
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  file(GLOB pc RELATIVE ${prefix} ${prefix}/lib*/pkgconfig/tpfasm.pc ${prefix}/lib/*/pkgconfig/tpfasm.pc)
  get_filename_component(pcdir ${prefix}/${pc} DIRECTORY)
  set(ENV{PKG_CONFIG_PATH} ${pcdir})
  run(${PKG_CONFIG} --cflags --libs tpfasm)
  string(STRIP "${out}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  separate_arguments(extra UNIX_COMMAND "${CXX_FLAGS}")
  run(${CXX} -std=c++20 ${extra} ${SOURCE}/tests/package/consumer/main.cpp ${flags} -o ${WORK}/consumer-pc)
  run(${WORK}/consumer-pc ${SHADER})
  message(STATUS "pkg-config consumer: ${out}")
endif()
