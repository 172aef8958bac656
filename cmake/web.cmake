# The page (an Emscripten build): one module for each program, NAME.js with NAME.wasm
# and NAME.data (its data file), beside the page's own files in build-web/page/.

# Waiting (Asyncify). A program runs top to bottom; where it waits, its whole call
# stack is unwound, the browser has its turn, and the stack is wound up again. Asyncify
# instruments every function that may be on the stack at such a moment, which costs
# size and speed, so the instrumented set is kept small:
#
# - GAMEPACK_WEB_WAIT_IMPORTS names the imports that suspend the program (the wait
#   primitive's gamepack_web_wait and the storage's); every function that can reach one
#   is found by Asyncify's own analysis of the call graph.
# - That analysis counts every call through a pointer (a virtual call, a std::function,
#   the trampolines by which a call that may throw is made) as a call that may wait, and
#   then takes in nearly the whole module. GAMEPACK_WEB_NEVER_WAITS names the code that
#   can never be on the stack while the program waits (the standard library's strings,
#   streams, locales, containers and file system, the C library, the C++ runtime, the
#   headless front end and the machine's pure helpers), which is left out.
#
# The trampolines themselves (invoke_*, dynCall_*, legalfunc$*, legalstub$*) lie on
# the stack of a wait and are never listed. The list is sound as long as nothing named in it can reach a wait: leaving a name out
# only costs size, naming one wrongly breaks the program where it waits below it. So:
# - A function that waits, or calls anything that may wait (directly, through a
#   virtual call or a std::function), must not match a pattern below. Adding such code
#   (a new wait import, a program body run again from the pump, a front end method that
#   waits) needs no change here, unless it sits in a family named below: then narrow
#   that pattern. A new import that suspends joins GAMEPACK_WEB_WAIT_IMPORTS.
# - Check a change with -DGAMEPACK_WEB_CHECK_WAITS=ON: the modules trap ("unreachable")
#   where a wait unwinds through a function left out; the page's tests (ctest -L web)
#   then play every program through its waits.
# Patterns are matched against the functions' readable (demangled) names; * matches any
# text.
set(GAMEPACK_WEB_WAIT_IMPORTS gamepack_web_wait gamepack_web_open_storage gamepack_web_load_storage
    gamepack_web_save_storage gamepack_web_lock_storage)
set(GAMEPACK_WEB_NEVER_WAITS
  # The standard library, but for std::function's call (std::__2::__function), which
  # runs a program's body.
  "std::__2::basic_*" "std::__2::__fs::*" "std::__2::ctype*" "std::__2::num*" "std::__2::__num*"
  "std::__2::time*" "std::__2::__time*" "std::__2::money*" "std::__2::__money*" "std::__2::codecvt*"
  "std::__2::locale*" "std::__2::ios_base*" "std::__2::istreambuf*" "std::__2::ostreambuf*"
  "std::__2::messages*" "std::__2::collate*" "std::__2::to_string*" "std::__2::vector*"
  "std::__2::__vector_base*" "std::__2::__split_buffer*" "std::__2::deque*" "std::__2::shared_ptr*"
  "std::__2::__shared*" "std::__2::unique_ptr*" "std::__2::allocator*" "std::__2::system_error*"
  "std::__2::error_category*" "std::__2::chrono*" "std::__2::char_traits*"
  "std::__2::enable_if*" "std::__2::_MetaBase*" "std::__2::__libcpp*" "std::__2::__throw*"
  "std::__2::(anonymous namespace)::*" "* std::__2::(anonymous namespace)::*"
  "* std::__2::operator*" "* std::__2::__num_get*" "* std::__2::__get_up_to_n_digits*"
  "* std::__2::locale::*" "* std::__2::__fs::*" "* std::__2::vector*" "* std::__2::__double_or_nothing*"
  # The C++ runtime and the C library.
  "operator new*" "__cxxabiv1::*" "__cxa_*" "__dynamic_cast" "*printf*"
  # (Not fsync: on the browser's storage it writes the storage out, and waits for it.)
  "fmt_fp" "__floatscan" "scanexp" "sscanf" "printf_core" "pop_arg" "pad" "out" "fclose" "fflush"
  "fread" "fseek" "fwrite" "__fseeko*" "__ftello*" "__fwritex" "__shgetc" "__toread"
  # The headless front end never gives the browser its turn: its time is virtual.
  "gamepack::HeadlessFrontEnd::*" "gamepack::SoundOutputs::*" "gamepack::write_output*"
  # The machine's pure helpers: pictures, texts, numbers, parsers, recordings.
  "gamepack::screen_dump*" "gamepack::cp437*" "gamepack::format_*"
  "gamepack::parse_*" "gamepack::Tape::*" "gamepack::Recorder::*" "gamepack::SoundTimeline::*"
  "gamepack::event_line*" "gamepack::header_text*" "gamepack::sound_log_text*" "gamepack::wav_header*"
  "gamepack::describe_read_problem*" "gamepack::read_bounded*" "gamepack::score_number*"
  "gamepack::basic::val*" "gamepack::palette_names*" "gamepack::read_palette_numbers*"
  "gamepack::read_score_lines*" "gamepack::Files::split_lines*" "gamepack::Files::read_text*"
  "gamepack::Files::read_lines*" "gamepack::Files::score_file*")
option(GAMEPACK_WEB_CHECK_WAITS "Build the page's modules with checks that every wait unwinds soundly" OFF)

list(JOIN GAMEPACK_WEB_NEVER_WAITS "\n" never_waits)
set(GAMEPACK_WEB_NEVER_WAITS_FILE ${CMAKE_BINARY_DIR}/asyncify-never-waits.txt)
file(CONFIGURE OUTPUT ${GAMEPACK_WEB_NEVER_WAITS_FILE} CONTENT "${never_waits}\n" @ONLY)
list(JOIN GAMEPACK_WEB_WAIT_IMPORTS "','" wait_imports)

# The program NAME as a module the page starts with gamepack_NAME({...}): its waits
# give the browser its turn (Asyncify, above), its score files live in IndexedDB, and
# it tells the page its exit status when it ends (the module itself stays alive). The
# module is optimised for size (-Oz), which the browser also compiles sooner.
function(gamepack_web_module name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
  target_link_options(${name} PRIVATE
    -Oz
    -sASYNCIFY
    -sASYNCIFY_STACK_SIZE=262144
    "-sASYNCIFY_IMPORTS=['${wait_imports}']"
    "-sASYNCIFY_REMOVE=@${GAMEPACK_WEB_NEVER_WAITS_FILE}"
    -sMODULARIZE=1
    -sEXPORT_NAME=gamepack_${name}
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    "-sEXPORTED_RUNTIME_METHODS=['FS']"
    -lidbfs.js)
  if(GAMEPACK_WEB_CHECK_WAITS)
    target_link_options(${name} PRIVATE -sASSERTIONS=1)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${GAMEPACK_WEB_NEVER_WAITS_FILE})
endfunction()

# The page's own files (web/), copied beside the modules, and the service worker that
# keeps them all for visits without the server, written once everything else is built
# (cmake/web_worker.cmake).
function(gamepack_web_page)
  file(GLOB page_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*.html ${CMAKE_SOURCE_DIR}/web/*.js
       ${CMAKE_SOURCE_DIR}/web/*.css ${CMAKE_SOURCE_DIR}/web/*.png ${CMAKE_SOURCE_DIR}/web/*.webmanifest)
  set(copies)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    set(copy ${CMAKE_BINARY_DIR}/page/${name})
    add_custom_command(OUTPUT ${copy} COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
                       DEPENDS ${file} COMMENT "Copying the page's ${name}")
    list(APPEND copies ${copy})
  endforeach()
  add_custom_target(web_page ALL DEPENDS ${copies})

  get_property(programs GLOBAL PROPERTY GAMEPACK_PROGRAMS)
  set(worker ${CMAKE_BINARY_DIR}/page/service-worker.js)
  set(template ${CMAKE_SOURCE_DIR}/web/service-worker.js.in)
  add_custom_command(
    OUTPUT ${worker}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${CMAKE_BINARY_DIR}/page -DTEMPLATE=${template}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
    DEPENDS ${programs} ${copies} ${template} ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
    COMMENT "Writing the page's service worker")
  add_custom_target(web_worker ALL DEPENDS ${worker})
endfunction()
