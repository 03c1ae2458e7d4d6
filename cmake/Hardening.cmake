# The usual Debian hardening for every program we ship: stack protector,
# fortified libc calls, position-independent executables, read-only
# relocations resolved at start (relro + bindnow). scripts/package.sh turns it
# on for the package build; the development and test builds keep their flags
# (and their compiler cache).
option(LOGGERCONFIG_HARDENING "Build with the Debian hardening flags" OFF)

# The fuzz targets carry their own instrumentation, and fortified calls would
# hide overflows from the sanitizer.
if(LOGGERCONFIG_HARDENING AND NOT LOGGERCONFIG_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -fstack-clash-protection
                      -Wformat -Werror=format-security)
  # Fortify needs the optimiser; a debug build would only warn about it.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
