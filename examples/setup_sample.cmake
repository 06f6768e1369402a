# setup's files on the first sample disk: SETUP.15, made by mkpicture from the description below
# with a console font, and a CONFIG.QMB. Included by this folder's CMakeLists.txt after the disk
# set's own rules; the disk maker empties DISK1 when it runs, so the files are copied in after it
# on every build (copy_if_different keeps that cheap).
set(SETUP_SAMPLE_DIR ${CMAKE_CURRENT_BINARY_DIR}/setup_sample)
set(SETUP_SAMPLE_DISK ${CMAKE_CURRENT_BINARY_DIR}/disks/DISK1)

find_file(SETUP_SAMPLE_FONT NAMES lat1u-14.psf.gz iso01.f14.psf.gz lat1-14.psf.gz
          PATHS /usr/share/consolefonts /usr/share/kbd/consolefonts NO_DEFAULT_PATH
          DOC "console font (at most 15 rows, with a Unicode table) for the sample SETUP.15")
if(NOT SETUP_SAMPLE_FONT)
  message(WARNING "No 14-row console font found (package console-data or kbd): the sample disk "
                  "set gets no SETUP.15. Set SETUP_SAMPLE_FONT to a PSF font to make one.")
  return()
endif()

# Labels: 0 the title; 10, 20, 30 the names of rows 0-2 and 11-12, 21-24, 31-32 their choices
# (row 1's four choices stand 32 pixels apart, so they are short); 100 and 101 rows 3 and 4.
file(CONFIGURE OUTPUT ${SETUP_SAMPLE_DIR}/setup15.txt CONTENT [[
# The sample SETUP.15 (see mkpicture --help for this format).
font @SETUP_SAMPLE_FONT@
0 text "GAME SETUP"
10 text "Music"
11 text "Off"
12 text "On"
20 text "Speed"
21 text "1"
22 text "2"
23 text "3"
24 text "4"
30 text "Sound"
31 text "Off"
32 text "On"
100 text "Save and leave"
101 text "Leave, no save"
]] @ONLY)

# Music on, speed 3 (level 7), sound on.
string(ASCII 1 7 1 setup_sample_config)
file(WRITE ${SETUP_SAMPLE_DIR}/CONFIG.QMB "${setup_sample_config}")

add_custom_command(
  OUTPUT ${SETUP_SAMPLE_DIR}/SETUP.15
  COMMAND mkpicture build ${SETUP_SAMPLE_DIR}/setup15.txt -o ${SETUP_SAMPLE_DIR}/SETUP.15
  DEPENDS mkpicture ${SETUP_SAMPLE_DIR}/setup15.txt ${SETUP_SAMPLE_FONT}
  COMMENT "Making the sample SETUP.15")
add_custom_target(setup_sample ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SETUP_SAMPLE_DISK}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${SETUP_SAMPLE_DIR}/SETUP.15
          ${SETUP_SAMPLE_DIR}/CONFIG.QMB ${SETUP_SAMPLE_DISK}
  DEPENDS ${SETUP_SAMPLE_DIR}/SETUP.15
  COMMENT "Putting SETUP.15 and CONFIG.QMB on the first sample disk")
if(TARGET sample_disks)
  add_dependencies(setup_sample sample_disks)
endif()
