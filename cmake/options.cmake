# One place for the warnings and the sanitizer build of every target.
function(zarvo_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion)
  # The one version of both programs, set by project() above.
  target_compile_definitions(${target} PRIVATE ZARVO_VERSION="${PROJECT_VERSION}")
  if(ZARVO_SANITIZE)
    # Not position-independent: the test programs start some thousand times
    # a run, and a position-independent one first relocates a million
    # pointers of the sanitizers' tables.
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined -fno-pie)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined -no-pie)
  endif()
endfunction()
