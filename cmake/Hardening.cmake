# The hardening Debian builds its packages with (dpkg-buildflags): PIE,
# stack protection, checked string and memory functions, and a relocation
# table that is read-only once the program has started. The sanitizer and
# fuzzer builds keep their own instrumentation instead.
if(KEYMARSH_SANITIZE OR KEYMARSH_FUZZ)
  return()
endif()

include(CheckPIESupported)
include(CheckCXXCompilerFlag)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
check_cxx_compiler_flag(-fcf-protection KEYMARSH_HAS_CF_PROTECTION)
if(KEYMARSH_HAS_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# The checked functions need the optimiser; a debug build would only warn.
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")
add_link_options(-Wl,-z,relro -Wl,-z,now)
