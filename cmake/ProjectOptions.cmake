# Warnings as errors for our own code only; Debian's headers are included as system headers.
function(tr_project_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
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
