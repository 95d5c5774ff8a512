# CMake package: find_package(exchange) gives the targets exchange::support and
# exchange::exchange, with the public headers in include/exchange.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(_exchange_libraries support exchange)
# Each target names its public headers relative to its own folder; install() would take
# them relative to this file's caller, so they are made absolute first.
foreach(target IN LISTS _exchange_libraries)
  get_target_property(headers ${target} PUBLIC_HEADER)
  get_target_property(folder ${target} SOURCE_DIR)
  set(absolute "")
  foreach(header IN LISTS headers)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY ${folder})
    list(APPEND absolute ${header})
  endforeach()
  set_target_properties(${target} PROPERTIES PUBLIC_HEADER "${absolute}")
endforeach()
install(TARGETS ${_exchange_libraries} EXPORT exchangeTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/exchange)
install(EXPORT exchangeTargets NAMESPACE exchange:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/exchangeConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/exchangeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/exchangeConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/exchange)
