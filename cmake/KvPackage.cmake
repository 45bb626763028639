# libkorvane: the interface and everything it runs as one library to install, static
# and (where the objects are position-independent) shared, with a CMake package and a
# pkg-config module for each (korvane-static and korvane). The shared library exports
# only the kv_ and kp_ functions.
include(GNUInstallDirs)

set(KV_KIT_LIBRARIES kv_capi kv_platform kv_multiline kv_blurry kv_sharp1d kv_twod kv_localization kv_gpu kv_tracking
    kv_parser kv_engine kv_symbologies kv_imaging kv_base)
# The system libraries, as pkg-config modules, that the static library needs.
set(KV_PC_REQUIRES_PRIVATE "zlib libpng libjpeg jsoncpp dlib-1 polyclipping egl glesv2")
# and the libraries without a pkg-config module.
set(KV_PC_SYSTEM_LIBS "-lmbedcrypto -lstdc++ -lm -pthread")

set(kv_static_library ${PROJECT_BINARY_DIR}/libkorvane.a)
set(kv_archive_list "")
foreach(library IN LISTS KV_KIT_LIBRARIES)
  string(APPEND kv_archive_list "$<TARGET_FILE:${library}>\n")
endforeach()
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/korvane_archives.txt CONTENT "${kv_archive_list}")
add_custom_command(OUTPUT ${kv_static_library}
  COMMAND ${CMAKE_COMMAND} -DAR=${CMAKE_AR} -DRANLIB=${CMAKE_RANLIB} -DOUTPUT=${kv_static_library}
          -DARCHIVES=${PROJECT_BINARY_DIR}/korvane_archives.txt -P ${PROJECT_SOURCE_DIR}/cmake/KvMergeArchives.cmake
  DEPENDS ${KV_KIT_LIBRARIES} ${PROJECT_BINARY_DIR}/korvane_archives.txt ${PROJECT_SOURCE_DIR}/cmake/KvMergeArchives.cmake
  COMMENT "Joining the kit's libraries into libkorvane.a")
add_custom_target(korvane_static ALL DEPENDS ${kv_static_library})

if(KV_SHARED_LIBRARY)
  file(WRITE ${PROJECT_BINARY_DIR}/kv_shared_library.c "")
  add_library(korvane SHARED ${PROJECT_BINARY_DIR}/kv_shared_library.c)
  add_dependencies(korvane korvane_static)
  # The whole joined archive, then the system libraries it stands on.
  target_link_libraries(korvane PRIVATE -Wl,--whole-archive ${kv_static_library} -Wl,--no-whole-archive
                        Threads::Threads jsoncpp_lib PkgConfig::DLIB PkgConfig::POLYCLIPPING ZLIB::ZLIB ${MBEDCRYPTO}
                        PNG::PNG JPEG::JPEG PkgConfig::EGL PkgConfig::GLESV2)
  target_link_options(korvane PRIVATE -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/korvane.map -Wl,--no-undefined)
  # Linked by the C++ driver: the archive's objects need the C++ runtime.
  set_target_properties(korvane PROPERTIES LINKER_LANGUAGE CXX VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                        LINK_DEPENDS "${kv_static_library};${PROJECT_SOURCE_DIR}/cmake/korvane.map")
  install(TARGETS korvane LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # -lkorvane: the static library would come without what it needs, so only beside the shared one.
  configure_file(cmake/korvane.pc.in ${PROJECT_BINARY_DIR}/korvane.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/korvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endif()

install(FILES ${kv_static_library} DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The test-image functions belong to the test support library, which is not installed.
install(DIRECTORY include/korvane DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} PATTERN kv_test_image.h EXCLUDE)
configure_file(cmake/KorvaneConfig.cmake.in ${PROJECT_BINARY_DIR}/KorvaneConfig.cmake @ONLY)
include(CMakePackageConfigHelpers)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KorvaneConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KorvaneConfig.cmake ${PROJECT_BINARY_DIR}/KorvaneConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Korvane)
configure_file(cmake/korvane-static.pc.in ${PROJECT_BINARY_DIR}/korvane-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/korvane-static.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
