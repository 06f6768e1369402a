# The page's shell: page.html with each <script src="NAME"></script> replaced by NAME's text in a
# <script> of its own (NAME relative to page/), so the page stays one self-contained file while
# its scripts live in files of their own.
#   cmake -DIN=page.html -DOUT=shell.html -P join_page.cmake
file(READ ${IN} html)
get_filename_component(dir ${IN} DIRECTORY)
string(REGEX MATCHALL "<script src=\"[^\"]+\"></script>" tags "${html}")
foreach(tag IN LISTS tags)
  string(REGEX REPLACE "<script src=\"([^\"]+)\"></script>" "\\1" name "${tag}")
  if(NOT EXISTS ${dir}/${name})
    message(FATAL_ERROR "${IN} names ${name}, which is not there (scripts/deps.sh installs the "
                        "page's libraries)")
  endif()
  file(READ ${dir}/${name} script)
  string(REPLACE "${tag}" "<script>\n${script}\n</script>" html "${html}")
endforeach()
file(WRITE ${OUT} "${html}")
