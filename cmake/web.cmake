# The page (an Emscripten build): one module for each program, NAME.js with NAME.wasm
# and NAME.data (its data file), beside the page's own files in build-web/page/.

# The program NAME as a module the page starts with gamepack_NAME({...}): its waits
# give the browser its turn (Asyncify), its score files live in IndexedDB, and it
# tells the page its exit status when it ends (the module itself stays alive).
function(gamepack_web_module name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_link_options(${name} PRIVATE
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=262144
    "-sASYNCIFY_IMPORTS=['gamepack_web_wait','gamepack_web_open_storage','gamepack_web_load_storage','gamepack_web_save_storage']"
    -sMODULARIZE=1
    -sEXPORT_NAME=gamepack_${name}
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    -lidbfs.js)
endfunction()

# The page's own files (web/), copied beside the modules.
function(gamepack_web_page)
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
       ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.png)
  set(copies)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_BINARY_DIR}/page/${name})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
                       DEPENDS ${file} COMMENT "Copying the page's ${name}")
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copies})
endfunction()
