# Form descriptions built into a program.
#
#   velmora_embed_form_descriptions(<target> Unit1.dfm ...)
#
# makes, for each description file Name.dfm, the header Name.dfm.h in the target's build
# folder with `inline constexpr char Name_dfm[]` holding the text, and puts that folder on the
# target's include path. The form's source registers it under its class name:
#
#   #include "Unit1.dfm.h"
#   static const TFormDescription Unit1Description("TForm1", Unit1_dfm);
#
# The header is made again whenever the description changes.

if(CMAKE_SCRIPT_MODE_FILE)
  # cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P FormDescriptions.cmake
  file(READ "${INPUT}" text)
  set(delimiter "velmora_form")
  string(FIND "${text}" ")${delimiter}\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the text )${delimiter}\" and cannot be embedded")
  endif()
  file(WRITE "${OUTPUT}.tmp"
    "// Made from ${INPUT} by velmora_embed_form_descriptions; edit the description, not this.\n"
    "#pragma once\n"
    "inline constexpr char ${SYMBOL}[] = R\"${delimiter}(${text})${delimiter}\";\n")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
  return()
endif()

function(velmora_embed_form_descriptions target)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/form-descriptions)
  file(MAKE_DIRECTORY ${out_dir})
  set(script ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FormDescriptions.cmake)
  foreach(file IN LISTS ARGN)
    get_filename_component(input ${file} ABSOLUTE)
    get_filename_component(name ${file} NAME_WE)
    string(MAKE_C_IDENTIFIER "${name}_dfm" symbol)
    set(header ${out_dir}/${name}.dfm.h)
    add_custom_command(OUTPUT ${header}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${header} -DSYMBOL=${symbol} -P ${script}
      DEPENDS ${input} ${script}
      COMMENT "Embedding form description ${name}"
      VERBATIM)
    target_sources(${target} PRIVATE ${header})
  endforeach()
  target_include_directories(${target} PRIVATE ${out_dir})
endfunction()
