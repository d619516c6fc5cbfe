# Install rules and packages. The tree is relocatable: programs find the host libraries
# through an $ORIGIN-relative run path and the plug-in relative to themselves.
#   Linux:   bin/{telvorin,scenehost,telvorin-slurm}, lib/telvorin/{libFoundation,libOpenMaya}.so,
#            lib/telvorin/plugins/telvorin.so, share/man/man1/, share/doc/telvorin/
#   Windows: bin/ (programs and DLLs), plugins/telvorin.mll, and the documents in doc/
if(WIN32)
  set(TELVORIN_PLUGIN_INSTALL_DIR plugins)
  set(TELVORIN_DOC_INSTALL_DIR doc)
  install(TARGETS Foundation OpenMaya RUNTIME DESTINATION bin)
else()
  set(TELVORIN_LIBRARY_INSTALL_DIR lib/telvorin)
  set(TELVORIN_PLUGIN_INSTALL_DIR lib/telvorin/plugins)
  set(TELVORIN_DOC_INSTALL_DIR share/doc/telvorin)
  set_target_properties(scenehost telvorin-program PROPERTIES INSTALL_RPATH "$ORIGIN/../lib/telvorin")
  set_target_properties(OpenMaya PROPERTIES INSTALL_RPATH "$ORIGIN")
  set_target_properties(telvorin PROPERTIES INSTALL_RPATH "$ORIGIN/..")
  install(TARGETS Foundation OpenMaya LIBRARY DESTINATION ${TELVORIN_LIBRARY_INSTALL_DIR})

  # Manual pages and the changelog are installed compressed, as Debian has them.
  set(compressed)
  foreach(source docs/telvorin.1 docs/scenehost.1 docs/telvorin-slurm.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    set(output ${CMAKE_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/compressed
      COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND compressed ${output})
  endforeach()
  add_custom_target(compressed_documents ALL DEPENDS ${compressed})
  install(FILES ${CMAKE_BINARY_DIR}/compressed/telvorin.1.gz ${CMAKE_BINARY_DIR}/compressed/scenehost.1.gz
          ${CMAKE_BINARY_DIR}/compressed/telvorin-slurm.1.gz DESTINATION share/man/man1)
  # The Slurm job array's driver: a script beside the program, which it runs.
  install(PROGRAMS program/telvorin-slurm DESTINATION bin)
  install(FILES ${CMAKE_BINARY_DIR}/compressed/changelog.gz packaging/copyright DESTINATION ${TELVORIN_DOC_INSTALL_DIR})
endif()
install(TARGETS scenehost telvorin-program RUNTIME DESTINATION bin)
install(TARGETS telvorin LIBRARY DESTINATION ${TELVORIN_PLUGIN_INSTALL_DIR})
install(FILES README.md LICENSE docs/report.schema.json docs/telvorin-problem-matcher.json DESTINATION ${TELVORIN_DOC_INSTALL_DIR})

set(CPACK_PACKAGE_NAME telvorin)
set(CPACK_PACKAGE_VENDOR "The telvorin developers")
set(CPACK_PACKAGE_CONTACT "Telvorin developers <developers@telvorin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "HTML documentation sites for 3D scene files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The host libraries are the package's own, found through the programs' run path.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The extended description: CPack puts the summary before it and a space before each line.
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "telvorin reads Maya ASCII (.ma) and binary (.mb) scene files headless and
writes a static HTML site: one page per scene with its counts of meshes,
NURBS surfaces, materials and lights and its texture and referenced files,
one page per node that carries tagged notes, an index, a scene list and a
to-do page.
.
It writes a JSON report of each run and can check every texture, reference
and required file on disk, failing the run for CI. The package holds the
telvorin and scenehost programs, the plug-in and the stand-in host it runs in.")
endif()
include(CPack)
