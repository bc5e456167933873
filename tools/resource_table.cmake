# Reads the resource script's resource lines (NAME TYPE "file") and writes
# the stand-in's table of embedded resources, one entry per line, in the
# script's order. Names and types are numbers or words, as the script has
# them; each file's bytes are the array embed_file.cmake makes of it.
#   cmake -DSCRIPT=<file.rc> -DOUTPUT=<file.cpp> -P resource_table.cmake
# Included with LIST_ONLY set, it only gives the files the script names in
# RESOURCE_FILES, for the build to embed.

function(resource_symbol file out)
  string(REGEX REPLACE "[^A-Za-z0-9]+" ";" parts "${file}")
  set(symbol "")
  foreach(part IN LISTS parts)
    string(SUBSTRING "${part}" 0 1 first)
    string(SUBSTRING "${part}" 1 -1 rest)
    string(TOUPPER "${first}" first)
    string(APPEND symbol "${first}${rest}")
  endforeach()
  set(${out} "${symbol}" PARENT_SCOPE)
endfunction()

function(resource_key text out)
  if(text MATCHES "^[0-9]+$")
    set(${out} "{${text}, {}}" PARENT_SCOPE)
  else()
    string(TOUPPER "${text}" text)
    set(${out} "{0, \"${text}\"}" PARENT_SCOPE)
  endif()
endfunction()

function(read_resource_lines script out)
  file(STRINGS "${script}" lines)
  set(entries "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+([A-Za-z0-9_]+)[ \t]+\"([^\"]+)\"[ \t]*$")
      list(APPEND entries "${CMAKE_MATCH_1}|${CMAKE_MATCH_2}|${CMAKE_MATCH_3}")
    endif()
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

if(LIST_ONLY)
  read_resource_lines("${SCRIPT}" entries)
  set(RESOURCE_FILES "")
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 2 file)
    list(APPEND RESOURCE_FILES "${file}")
  endforeach()
  list(REMOVE_DUPLICATES RESOURCE_FILES)
  return()
endif()

read_resource_lines("${SCRIPT}" entries)
set(declarations "")
set(rows "")
set(declared "")
foreach(entry IN LISTS entries)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 type)
  list(GET entry 2 file)
  resource_symbol("${file}" symbol)
  list(FIND declared "${symbol}" seen)
  if(seen EQUAL -1)
    list(APPEND declared "${symbol}")
    string(APPEND declarations "extern const unsigned char ${symbol}[];\nextern const std::size_t ${symbol}Size;\n")
  endif()
  resource_key("${type}" type_key)
  resource_key("${name}" name_key)
  string(APPEND rows "    {${type_key}, ${name_key}, embedded::${symbol}, &embedded::${symbol}Size},\n")
endforeach()
list(LENGTH entries count)
get_filename_component(script_name "${SCRIPT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Made from ${script_name} at build time; do not edit.
#include \"kernel32/embedded_table.h\"

namespace standin {

namespace embedded {
${declarations}}  // namespace embedded

extern const EmbeddedEntry EmbeddedTable[] = {
${rows}};
extern const std::size_t EmbeddedTableCount = ${count};

}  // namespace standin
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
