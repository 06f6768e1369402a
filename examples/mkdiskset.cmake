# Writes the sample disk set into ${OUT}/DISK1 and ${OUT}/DISK2 (cmake -DOUT=dir -P this file).
#
# Each disk has its identity file DISK.DSK (product name, disk number, last disk number; CR LF
# lines), nested directories, and files that exercise the copy: an empty file, one of exactly
# 8192 bytes (two whole blocks, no rest), one of 4097 bytes (a block and one byte), and
# VERSION.TXT, which the second disk replaces.
if(NOT OUT)
  message(FATAL_ERROR "mkdiskset.cmake: set OUT to the directory for the disks")
endif()

file(REMOVE_RECURSE ${OUT}/DISK1 ${OUT}/DISK2)

set(product "Velk Sample Game")
set(crlf "\r\n")

function(disk_file disk path content)
  file(WRITE ${OUT}/${disk}/${path} "${content}")
endfunction()

# ---- disk 1 ----
disk_file(DISK1 DISK.DSK "${product}${crlf}1${crlf}2${crlf}")
disk_file(DISK1 README.TXT "Velk sample game.${crlf}Run GAME.EXE from the install directory.${crlf}")
disk_file(DISK1 VERSION.TXT "disk 1 version${crlf}")
string(REPEAT "0123456789ABCDEF" 512 block8192)
disk_file(DISK1 GAME.EXE "${block8192}")
string(REPEAT "x" 4097 block4097)
disk_file(DISK1 DATA/LEVEL1.DAT "${block4097}")
disk_file(DISK1 DATA/EMPTY.DAT "")
disk_file(DISK1 DATA/MAPS/MAP1.MAP "map one${crlf}")
disk_file(DISK1 DATA/MAPS/TILES/GROUND.TIL "tiles${crlf}")
file(MAKE_DIRECTORY ${OUT}/DISK1/SAVE)

# ---- disk 2 ----
disk_file(DISK2 DISK.DSK "${product}${crlf}2${crlf}")
disk_file(DISK2 VERSION.TXT "disk 2 version, replaces disk 1's${crlf}")
disk_file(DISK2 DATA/LEVEL2.DAT "level two${crlf}")
disk_file(DISK2 DATA/MAPS/MAP2.MAP "map two${crlf}")
disk_file(DISK2 MUSIC/TITLE.MUS "music${crlf}")
