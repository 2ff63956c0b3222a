# glyphora_expose(TARGET PATH): the target's dependents include its headers
# as <PATH/Name.h> and see nothing else of the source tree. Each library gets
# an include folder of its own in the build tree that holds one link, PATH,
# to the library's source folder; an include of a library the target does
# not link to finds no file and does not build.
function(glyphora_expose target path)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${path} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
