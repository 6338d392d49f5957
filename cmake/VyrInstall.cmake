# Installation: the exported headers under include/vyrsvg/, the host layer and
# the interpreter libraries, vyrsvg, the docs, a CMake package
# (find_package(VyrSVG CONFIG), targets VyrSVG::VyrSVG, VyrSVG::platform and
# VyrSVG::interpreter) and a pkg-config file (vyrsvg.pc).
include(CMakePackageConfigHelpers)

set(VYR_SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
# Position-independent even when static: a host may link them into a shared
# library of its own.
set_target_properties(vyrplatform VyrMMediaSVGInterpreter PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${VYR_SOVERSION} POSITION_INDEPENDENT_CODE ON)
set_target_properties(vyrplatform PROPERTIES EXPORT_NAME platform)
set_target_properties(VyrMMediaSVGInterpreter PROPERTIES EXPORT_NAME interpreter)
if(BUILD_SHARED_LIBS)
  # Only what interfaces/ marks VYR_SVG_EXPORT leaves the module.
  set_target_properties(VyrMMediaSVGInterpreter PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endif()
if(VYR_SANITIZE)
  # An instrumented library needs the sanitizer runtimes in whatever links it.
  target_link_options(vyrplatform INTERFACE -fsanitize=address,undefined)
  set(VYR_PC_SANITIZE " -fsanitize=address,undefined")
endif()

# The umbrella target a host links.
add_library(VyrSVG INTERFACE)
target_link_libraries(VyrSVG INTERFACE VyrMMediaSVGInterpreter vyrplatform)
add_library(VyrSVG::VyrSVG ALIAS VyrSVG)

set(VYR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VyrSVG)
install(TARGETS vyrplatform VyrMMediaSVGInterpreter VyrSVG EXPORT VyrSVGTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The installed command finds the shared libraries beside it, wherever the tree is.
file(RELATIVE_PATH VYR_BIN_TO_LIB /root/${CMAKE_INSTALL_BINDIR} /root/${CMAKE_INSTALL_LIBDIR})
set_target_properties(vyrsvg PROPERTIES INSTALL_RPATH "$ORIGIN/${VYR_BIN_TO_LIB}")
install(TARGETS vyrsvg RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The exported classes and the host layer they stand on; the pugixml-backed
# DOM stays inside the library.
install(DIRECTORY interfaces/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vyrsvg FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_BINARY_DIR}/generated/VyrSVGVersion.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vyrsvg)
install(DIRECTORY platform/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vyrsvg
  FILES_MATCHING PATTERN "*.h" PATTERN "pugi" EXCLUDE)
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

install(EXPORT VyrSVGTargets NAMESPACE VyrSVG:: DESTINATION ${VYR_CMAKE_DIR})
configure_package_config_file(cmake/VyrSVGConfig.cmake.in ${CMAKE_BINARY_DIR}/VyrSVGConfig.cmake
  INSTALL_DESTINATION ${VYR_CMAKE_DIR})
# 0.x releases break compatibility between minor versions.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/VyrSVGConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/VyrSVGConfig.cmake ${CMAKE_BINARY_DIR}/VyrSVGConfigVersion.cmake
  DESTINATION ${VYR_CMAKE_DIR})

# A static library carries its dependencies to the host's link line; a shared
# one hides them behind Requires.private.
if(BUILD_SHARED_LIBS)
  set(VYR_PC_REQUIRES_FIELD "Requires.private")
else()
  set(VYR_PC_REQUIRES_FIELD "Requires")
endif()
# The prefix as seen from the .pc file, so that the installed tree can move.
file(RELATIVE_PATH VYR_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(cmake/vyrsvg.pc.in ${CMAKE_BINARY_DIR}/vyrsvg.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/vyrsvg.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
