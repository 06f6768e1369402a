# The README's pictures, from headless runs over the sample disk set; kept in the repository, so
# made only when asked for: cmake --build build --target readme_pictures. Included after the
# sample disk set's folder, whose targets it needs.
if(TARGET install_program)
  add_custom_target(readme_pictures
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/readme_pictures.sh ${CMAKE_BINARY_DIR}/bin
            ${CMAKE_BINARY_DIR}/examples/disks ${CMAKE_SOURCE_DIR}/doc/pictures
    COMMENT "Making the README's pictures in doc/pictures"
    VERBATIM)
  add_dependencies(readme_pictures install_program setup wingallery sample_disks)
  if(TARGET setup_sample)
    add_dependencies(readme_pictures setup_sample)
  endif()
endif()
