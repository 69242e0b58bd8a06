# A module the app loads at first use: its own libraries stay out of the
# program's start, and it lands in the app folder's Frameworks.
function(kelvo_add_module name source impl)
  add_library(${name} MODULE ${source})
  target_link_libraries(${name} PRIVATE ${impl})
  target_link_options(${name} PRIVATE "LINKER:--no-undefined" "LINKER:--exclude-libs,ALL")
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${KELVO_BUNDLE_DIR}/Contents/Frameworks)
endfunction()
