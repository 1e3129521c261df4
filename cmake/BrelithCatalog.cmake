# brelith_catalog_commands(<catalog_gen target> <table> <generated include dir> <out var>)
# The command that turns the message catalogue's table into C++: the whole
# declaration header, the definitions, the listing, and one header per
# "# ---- Title" section of the table (named as catalog_gen names it: lower
# case, every run of other characters one '_'). A file includes the sections
# whose entries it uses, so a new entry recompiles only the users of its
# section. <out var> receives every generated file.
function(brelith_catalog_commands generator table gen_dir out_var)
  set(_out ${gen_dir}/generated/i18n)
  set(_files ${_out}/catalog_entries.h ${_out}/catalog_entries.inc ${_out}/catalog_listing.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
  file(STRINGS ${table} _titles REGEX "^# ---- ")
  set(_sections)
  foreach(_title IN LISTS _titles)
    string(REGEX REPLACE "^# ---- " "" _name "${_title}")
    string(TOLOWER "${_name}" _name)
    string(REGEX REPLACE "[^a-z0-9]+" "_" _name "${_name}")
    string(REGEX REPLACE "^_+|_+$" "" _name "${_name}")
    list(APPEND _sections ${_out}/catalog/${_name}.h)
  endforeach()
  list(REMOVE_DUPLICATES _sections)
  add_custom_command(
    OUTPUT ${_files} ${_sections}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out}/catalog
    COMMAND ${generator} ${table} ${_files} ${_out}/catalog
    DEPENDS ${generator} ${table}
    COMMENT "Generating the message catalogue from its table"
    VERBATIM)
  set(${out_var} ${_files} ${_sections} PARENT_SCOPE)
endfunction()
