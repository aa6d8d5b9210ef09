# Warnings as errors for our own code only (Debian's headers are included as system headers), and
# only where asked: the presets and CI turn it on, so that a plain build with another compiler's
# new warnings still builds.
option(TR_WARNINGS_AS_ERRORS "Treat compiler warnings in the project's code as errors" OFF)

function(tr_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TR_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC's maybe-uninitialized analysis misreads the code the sanitizers add (std::function inside
  # std::regex, for one); it stays on in every other build.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  # In a unity build each source file is included into a batch file, and GCC then takes the file
  # for a header: it warns of types with internal linkage inside other types (a coroutine's frame
  # holding an anonymous-namespace type, for one) as if the file could be included twice.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_UNITY_BUILD)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The engine, game and art libraries are object libraries: their translation units register
# component types through static initialisers, which a static archive would drop when nothing
# references them by name. Executables link all three directly.
function(tr_link_game target)
  target_link_libraries(${target} PRIVATE game content_art engine)
endfunction()

# The program and the window tests also take the desktop platform.
function(tr_link_desktop target)
  target_link_libraries(${target} PRIVATE desktop imgui_backends)
endfunction()
