# The compiler and linker flags of the project's own targets, from the
# TALVORO_WERROR, TALVORO_SANITIZE, TALVORO_TSAN and TALVORO_FUZZ options.
# They are set on each target rather than for the whole directory tree, so
# that imported targets and the compiler checks CMake runs are left alone.

set(talvoro_compile_flags -Wall -Wextra -Wpedantic)
set(talvoro_link_flags "")
if(TALVORO_WERROR)
  list(APPEND talvoro_compile_flags -Werror)
endif()
if(TALVORO_SANITIZE)
  list(APPEND talvoro_compile_flags -fsanitize=address,undefined -fno-omit-frame-pointer
       -fno-sanitize-recover=undefined)
  list(APPEND talvoro_link_flags -fsanitize=address,undefined)
endif()
if(TALVORO_FUZZ)
  # Undefined behaviour stops the run as a crash does, so that it is a finding.
  list(APPEND talvoro_compile_flags -fsanitize=fuzzer-no-link,address,undefined
       -fno-sanitize-recover=all -fno-omit-frame-pointer
       -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/coverage_ignore.txt)
  list(APPEND talvoro_link_flags -fsanitize=address,undefined)
endif()
if(TALVORO_TSAN)
  list(APPEND talvoro_compile_flags -fsanitize=thread -fno-omit-frame-pointer)
  list(APPEND talvoro_link_flags -fsanitize=thread)
endif()

# talvoro_apply_build_settings(DIR): gives the flags to every target that
# compiles code and is defined in DIR or below it. Called once, after every
# folder has defined its targets, so that no target can miss them.
function(talvoro_apply_build_settings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${talvoro_compile_flags})
      target_link_options(${target} PRIVATE ${talvoro_link_flags})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    talvoro_apply_build_settings(${subdir})
  endforeach()
endfunction()
