# What `cmake --install <build> --prefix P` puts in place:
#   P/bin/quillbramble                         the program
#   P/share/quillbramble/                      its data folder: manifest/default.json
#                                              and exactly the files it lists
#   P/share/applications/quillbramble.desktop  the desktop entry
#   P/share/icons/hicolor/<n>x<n>/apps/quillbramble.png   the icon (desktop/icons/)
#   P/share/doc/quillbramble/.../LICENSE*      the fonts' licences
# The program finds its data folder from its own place (platform/assets/
# DataFolder), and the desktop entry starts it by name ("Exec=quillbramble"),
# so the installed tree may be moved as a whole: the menu entry then needs
# only P/bin on the PATH (as /usr/local/bin and ~/.local/bin usually are).

include(GNUInstallDirs)
set(qb_data_destination "${CMAKE_INSTALL_DATADIR}/${PROJECT_NAME}")

install(TARGETS quillbramble RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The data: the manifest and every file it lists, each at its place relative
# to the game folder (the manifest's folder's parent), read from the
# manifest when the build is configured (and again whenever it changes).
set(qb_manifest "${PROJECT_SOURCE_DIR}/manifest/default.json")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qb_manifest}")
file(READ "${qb_manifest}" qb_manifest_text)
string(JSON qb_assets_type ERROR_VARIABLE qb_json_error TYPE "${qb_manifest_text}" assets)
if(NOT qb_assets_type STREQUAL "ARRAY")
  message(FATAL_ERROR "${qb_manifest}: \"assets\" is not a list of entries (${qb_assets_type}${qb_json_error}); "
                      "the install step reads the files to install from it")
endif()
string(JSON qb_manifest_root ERROR_VARIABLE qb_json_error GET "${qb_manifest_text}" rootPath)
if(qb_json_error)
  set(qb_manifest_root "")
endif()
set(qb_game_folder "${PROJECT_SOURCE_DIR}")
set(qb_library_root "${PROJECT_SOURCE_DIR}/manifest/${qb_manifest_root}")
install(FILES "${qb_manifest}" DESTINATION "${qb_data_destination}/manifest")

function(qb_install_manifest_file relative)
  set(file "${qb_library_root}/${relative}")
  cmake_path(NORMAL_PATH file)
  cmake_path(RELATIVE_PATH file BASE_DIRECTORY "${qb_game_folder}" OUTPUT_VARIABLE place)
  if(place MATCHES "^\\.\\./" OR place STREQUAL "..")
    message(FATAL_ERROR "${qb_manifest}: \"${relative}\" lies outside the game folder")
  endif()
  cmake_path(GET place PARENT_PATH folder)
  install(FILES "${file}" DESTINATION "${qb_data_destination}/${folder}")
endfunction()

string(JSON qb_asset_count LENGTH "${qb_manifest_text}" assets)
if(qb_asset_count GREATER 0)
  math(EXPR qb_last "${qb_asset_count} - 1")
  foreach(i RANGE ${qb_last})
    string(JSON qb_path ERROR_VARIABLE qb_json_error GET "${qb_manifest_text}" assets ${i} path)
    if(NOT qb_json_error AND NOT qb_path STREQUAL "")
      qb_install_manifest_file("${qb_path}")
    endif()
    string(JSON qb_group_count ERROR_VARIABLE qb_json_error LENGTH "${qb_manifest_text}" assets ${i} pathGroup)
    if(NOT qb_json_error AND qb_group_count GREATER 0)
      math(EXPR qb_group_last "${qb_group_count} - 1")
      foreach(j RANGE ${qb_group_last})
        string(JSON qb_path GET "${qb_manifest_text}" assets ${i} pathGroup ${j})
        qb_install_manifest_file("${qb_path}")
      endforeach()
    endif()
  endforeach()
endif()

# The icon at every size drawn (tools/art/icon.py).
file(GLOB qb_icons RELATIVE "${PROJECT_SOURCE_DIR}/desktop/icons" "${PROJECT_SOURCE_DIR}/desktop/icons/*x*.png")
foreach(icon IN LISTS qb_icons)
  string(REPLACE ".png" "" size "${icon}")
  install(FILES "${PROJECT_SOURCE_DIR}/desktop/icons/${icon}"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps" RENAME quillbramble.png)
endforeach()

# The desktop entry, as it is: it names no path.
install(FILES "${PROJECT_SOURCE_DIR}/desktop/quillbramble.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")

# The fonts' licences, each under its folder's place in the source tree.
file(GLOB_RECURSE qb_licences RELATIVE "${PROJECT_SOURCE_DIR}"
     "${PROJECT_SOURCE_DIR}/assets/LICENSE*" "${PROJECT_SOURCE_DIR}/pxl/embedded/LICENSE*")
foreach(licence IN LISTS qb_licences)
  cmake_path(GET licence PARENT_PATH folder)
  install(FILES "${PROJECT_SOURCE_DIR}/${licence}" DESTINATION "${CMAKE_INSTALL_DOCDIR}/${folder}")
endforeach()
