# The page (an Emscripten build): one module for each program, NAME.js with NAME.wasm
# (which holds its data file), beside the page's own files in build-web/page/.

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
#   containers and file system, the C library, the C++ runtime, the headless front end
#   and the machine's pure helpers), which is left out. A pattern that matches nothing
#   in a program draws a warning from the link; one that matches nothing in any program
#   is dropped.
#
# The list is sound as long as nothing named in it can reach a wait: leaving a name
# out only costs size, naming one wrongly breaks the program where it waits below it
# (the trampolines invoke_*, dynCall_*, legalfunc$* and legalstub$* lie on the stack of
# a wait and are never named; nor is fsync, which on the browser's storage waits for
# the storage to be written out). So:
# - A function that waits, or calls anything that may wait (directly, through a
#   virtual call or a std::function), must not match a pattern below. Adding such code
#   (a new wait import, a program body run again from the pump or a second program run
#   from inside it, a front end method that waits) needs no change here, unless it sits
#   in a family named below (the headless front end, say): then narrow that pattern. A
#   new import that suspends (Asyncify.handleSleep in web_library.js) joins
#   GAMEPACK_WEB_WAIT_IMPORTS.
# - The build checks it: target web_checked (cmake --build --preset web --target
#   web_checked) makes build-web/page-checked/, the same page with each module linked
#   with Asyncify's checks, which trap ("RuntimeError: unreachable") where a wait unwinds
#   through a function left out. The page's tests play every program through its waits
#   there too (ctest -L web: web.checked.*).
# Patterns are matched against the functions' readable (demangled) names; * matches any
# text.
set(GAMEPACK_WEB_WAIT_IMPORTS gamepack_web_wait gamepack_web_storage_read gamepack_web_load_storage
    gamepack_web_save_storage gamepack_web_lock_storage)
set(GAMEPACK_WEB_NEVER_WAITS
  # The standard library, but for std::function's call (std::__2::__function), which
  # runs a program's body.
  "std::__2::basic_*" "std::__2::__fs::*" "std::__2::to_string*" "std::__2::vector*"
  "std::__2::__vector_base*" "std::__2::__split_buffer*" "std::__2::deque*" "std::__2::shared_ptr*"
  "std::__2::__shared*" "std::__2::unique_ptr*" "std::__2::allocator*" "std::__2::system_error*"
  "std::__2::error_category*" "std::__2::chrono*" "std::__2::char_traits*" "std::__2::enable_if*"
  "std::__2::_MetaBase*" "std::__2::__libcpp*" "std::__2::__throw*" "std::__2::(anonymous namespace)::*"
  "* std::__2::(anonymous namespace)::*" "* std::__2::operator*" "* std::__2::__fs::*"
  "* std::__2::vector*"
  # The C++ runtime and the C library (not fsync, above).
  "operator new*" "__cxxabiv1::*" "__cxa_*" "__dynamic_cast" "*printf*" "fmt_fp" "printf_core"
  "pop_arg" "pad" "out" "fclose" "fflush" "fwrite" "__fseeko*" "__fwritex"
  # The headless front end never gives the browser its turn: its time is virtual.
  "gamepack::HeadlessFrontEnd::*" "gamepack::SoundOutputs::*" "gamepack::write_output*"
  # The machine's pure helpers: pictures, texts, numbers, parsers, recordings.
  "gamepack::screen_dump*" "gamepack::cp437*" "gamepack::format_*" "gamepack::parse_*"
  "gamepack::Tape::*" "gamepack::Recorder::*" "gamepack::SoundTimeline::*" "gamepack::event_line*"
  "gamepack::header_text*" "gamepack::sound_log_text*" "gamepack::wav_header*"
  "gamepack::describe_read_problem*" "gamepack::read_bounded*" "gamepack::score_number*"
  "gamepack::basic::val*" "gamepack::palette_names*" "gamepack::read_palette_numbers*"
  "gamepack::read_score_lines*" "gamepack::Files::split_lines*" "gamepack::Files::read_text*"
  "gamepack::Files::read_lines*" "gamepack::Files::score_file*"
  # Saves and the pack's menu as they are made, read and drawn (not the menu at work, nor
  # a slot's write or removal, which wait for the storage).
  "gamepack::save_text*" "gamepack::save_picture_of*" "gamepack::base64*" "gamepack::from_base64*"
  "gamepack::Machine::save_now*" "gamepack::Machine::input_text*" "gamepack::RecordingOutside::tape*"
  "gamepack::RecordingOutside::files_read*" "gamepack::PackMenu::*" "gamepack::Overlay::*"
  "gamepack::menu_text*" "gamepack::program_title*" "gamepack::play_time_text*"
  "gamepack::SaveSlots::load*" "gamepack::SaveSlots::read*" "gamepack::SaveSlots::summary*"
  "gamepack::SaveSlots::path*" "gamepack::MenuRunner::summaries*"
  "gamepack::MenuRunner::last_game_waiting*"
  # What a program starts from, read before it runs: the harness's settings, the places
  # of its files, the key script, the constructors; and the keyboard's buffer, numbers
  # as text, the recording's clock, the litter of a killed save, the data files' readers.
  "gamepack::read_harness_settings*" "gamepack::FilePlaces::from_environment*"
  "gamepack::(anonymous namespace)::Parser::*" "__wasm_call_ctors" "gamepack::Keyboard::*"
  "gamepack::number_text*" "gamepack::(anonymous namespace)::fill_number_field*"
  "gamepack::(anonymous namespace)::clock_text*" "gamepack::(anonymous namespace)::remove_litter*"
  "std::__2::__next_prime*" "gamepack::*::read_*_data*" "gamepack::FilePlaces::FilePlaces*"
  "gamepack::Clock::local_now*" "gamepack::named_key*" "gamepack::quote_outside*"
  "gamepack::(anonymous namespace)::shown*"
  "gamepack::(anonymous namespace)::date_text*" "gamepack::(anonymous namespace)::bad*"
  "gamepack::(anonymous namespace)::not_built*" "gamepack::(anonymous namespace)::refusal_of*"
  "gamepack::(anonymous namespace)::single_frame*" "gamepack::(anonymous namespace)::centred*"
  "gamepack::(anonymous namespace)::seven_digits*" "gamepack::(anonymous namespace)::parse_clock*"
  "gamepack::(anonymous namespace)::parse_civil*"
  "gamepack::(anonymous namespace)::unescape*"
  "gamepack::(anonymous namespace)::escape_name*" "gamepack::(anonymous namespace)::fields*"
  "gamepack::(anonymous namespace)::temp_file_writer*"
  # Sorting by comparisons that never wait.
  "void std::__2::__stable_sort*" "void std::__2::__inplace_merge*")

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
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
    -lidbfs.js)
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${GAMEPACK_WEB_NEVER_WAITS_FILE})
  gamepack_web_drop_data_file(${name} ${CMAKE_BINARY_DIR}/page)
endfunction()

# A tree built before the modules held their data files has NAME.data beside them,
# which the service worker would keep.
function(gamepack_web_drop_data_file target folder)
  get_target_property(output ${target} OUTPUT_NAME)
  if(NOT output)
    set(output ${target})
  endif()
  add_custom_command(TARGET ${target} POST_BUILD COMMAND ${CMAKE_COMMAND} -E rm -f ${folder}/${output}.data)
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

  # The page with its modules checked (above): each program linked again from the same
  # objects with Asyncify's checks, into page-checked/, beside copies of the page's own
  # files and its worker. Built only when asked for (the page's tests ask).
  set(checked_dir ${CMAKE_BINARY_DIR}/page-checked)
  set(twins)
  foreach(program ${programs})
    get_target_property(source_dir ${program} SOURCE_DIR)
    get_target_property(sources ${program} SOURCES)
    set(twin_sources)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        list(APPEND twin_sources ${source})
      endif()
    endforeach()
    add_executable(${program}_checked EXCLUDE_FROM_ALL ${twin_sources})
    foreach(property LINK_LIBRARIES LINK_OPTIONS LINK_DEPENDS)
      get_target_property(value ${program} ${property})
      if(value)
        set_target_properties(${program}_checked PROPERTIES ${property} "${value}")
      endif()
    endforeach()
    target_link_options(${program}_checked PRIVATE -sASSERTIONS=1)
    set_target_properties(${program}_checked PROPERTIES OUTPUT_NAME ${program}
                          RUNTIME_OUTPUT_DIRECTORY ${checked_dir})
    gamepack_web_drop_data_file(${program}_checked ${checked_dir})
    add_dependencies(${program}_checked ${program})
    list(APPEND twins ${program}_checked)
  endforeach()
  set(checked_worker ${checked_dir}/service-worker.js)
  set(copy_commands)
  foreach(copy ${copies})
    list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy ${copy} ${checked_dir}/)
  endforeach()
  add_custom_command(
    OUTPUT ${checked_worker}
    ${copy_commands}
    COMMAND ${CMAKE_COMMAND} -DPAGE=${checked_dir} -DTEMPLATE=${template}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
    DEPENDS ${twins} ${copies} ${template} ${CMAKE_SOURCE_DIR}/cmake/web_worker.cmake
    COMMENT "Writing the checked page's files")
  add_custom_target(web_checked DEPENDS ${checked_worker})
endfunction()
