# The Debian package: `cmake --build <tree> --target package` makes diskset_<version>_<arch>.deb
# with everything `cmake --install` puts under /usr, the library dependencies found by
# dpkg-shlibdeps, and the copyright and changelog files that Debian asks of every package.
set(PC_DEB_DOC ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PC_DEB_DOC}/changelog @ONLY)
add_custom_command(
  OUTPUT ${PC_DEB_DOC}/changelog.gz
  COMMAND gzip -9nc ${PC_DEB_DOC}/changelog > ${PC_DEB_DOC}/changelog.gz
  DEPENDS ${PC_DEB_DOC}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(package_changelog ALL DEPENDS ${PC_DEB_DOC}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README for people using the installed programs; the repository's own speaks of building.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The sample game's disk set, so that an installed user can try the installer.
if(TARGET sample_disks)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/examples/disks/
          DESTINATION ${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}/examples
          PATTERN made EXCLUDE)
endif()
install(FILES ${PC_DEB_DOC}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(PC_PACKAGE_MAINTAINER "diskset developers <diskset@example.org>"
    CACHE STRING "The Debian package's maintainer: name <mail address>")
set(CPACK_PACKAGE_CONTACT ${PC_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two DOS programs on a small emulated PC")
set(CPACK_PACKAGE_DESCRIPTION
    "A text-mode installer that copies a game from a set of floppy disks onto\n"
    "the hard disk (diskset-install), an EGA options screen (setup), a\n"
    "demonstration of the installer's text-window library (wingallery), a look\n"
    "at the machine itself (pcdemo) and setup's picture-file tool (mkpicture).\n"
    "The machine maps DOS drives to host directories or floppy disk images and\n"
    "shows the programs in a terminal, in a window or headless.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)  # emulators and what runs on them
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries opened at their first use are in no program's list of needed libraries, where
# dpkg-shlibdeps looks: the packages that hold them, by name.
get_property(lazy_libraries GLOBAL PROPERTY PC_LAZY_LIBRARIES)
set(lazy_packages "")
foreach(library ${lazy_libraries})
  get_filename_component(file ${library} REALPATH)
  string(REGEX REPLACE "^/usr/" "/" unmerged ${file})
  execute_process(COMMAND dpkg-query -S ${file} ${unmerged} OUTPUT_VARIABLE owners ERROR_QUIET)
  if(owners MATCHES "^([^:, ]+)")
    list(APPEND lazy_packages ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES lazy_packages)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${lazy_packages}")
set(CPACK_STRIP_FILES ON)
# Directories that the package shares with the system get the usual modes.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
