# CMake package: find_package(exchange) gives the targets exchange::support and
# exchange::exchange, with the public headers in include/exchange.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS support exchange EXPORT exchangeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/exchange
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/exchange)
install(EXPORT exchangeTargets NAMESPACE exchange:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/exchangeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/exchangeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)

# The C interface: libexchange.so, or exchange.dll with its import library, and exchange_c.h;
# find_package(exchange) gives exchange::exchange_c.
if(TARGET exchange_c)
  install(TARGETS exchange_c EXPORT exchangeTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/exchange)
endif()

# The toolchain files of the cross builds for Windows, beside the package, so that a command
# built against it uses the same compilers and static linking:
#   -DCMAKE_TOOLCHAIN_FILE=<prefix>/lib/cmake/exchange/mingw-w64.cmake
file(GLOB toolchains CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*mingw*.cmake)
install(FILES ${toolchains} DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)

# The inspector, beside the libraries it is built on.
if(TARGET exchange-inspect)
  # OPTIONAL: an install after building the libraries alone has no program to copy.
  install(TARGETS exchange-inspect RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} OPTIONAL)
endif()
