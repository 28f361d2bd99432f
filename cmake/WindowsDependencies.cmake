# The libraries of the Windows x86-64 build (cmake/mingw-w64-x86_64.cmake), as scripts/build-windows-libs installs
# them into QEV_WINDOWS_PREFIX: every one static, under the targets the Linux build finds, so that the layers link
# the same names. Header-only libraries are the build machine's Debian headers, linked into the prefix's include/.
if(NOT QEV_WINDOWS_PREFIX OR NOT EXISTS ${QEV_WINDOWS_PREFIX}/.complete)
  message(FATAL_ERROR "QEV_WINDOWS_PREFIX must name a prefix built by scripts/build-windows-libs")
endif()
set(QEV_WINDOWS_INCLUDE ${QEV_WINDOWS_PREFIX}/include)
set(QEV_WINDOWS_LIB ${QEV_WINDOWS_PREFIX}/lib)

# Windows 10 and later: the API the portability layer and the HTTP server library use.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX)

function(qev_windows_library target)
  cmake_parse_arguments(ARG "" "" "FILES;LINKS;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(files)
  foreach(file ${ARG_FILES})
    list(APPEND files ${QEV_WINDOWS_LIB}/${file})
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${QEV_WINDOWS_INCLUDE}
                        INTERFACE_LINK_LIBRARIES "${files};${ARG_LINKS}"
                        INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)

# Boost.JSON and Boost.URL from their headers, compiled once (cmake/windows/BoostSources.cpp).
add_library(qev_boost_sources STATIC ${PROJECT_SOURCE_DIR}/cmake/windows/BoostSources.cpp)
target_include_directories(qev_boost_sources PUBLIC ${QEV_WINDOWS_INCLUDE})
target_compile_definitions(qev_boost_sources PUBLIC BOOST_JSON_NO_LIB BOOST_URL_NO_LIB BOOST_CONTAINER_NO_LIB)
add_library(Boost::json ALIAS qev_boost_sources)
add_library(Boost::url ALIAS qev_boost_sources)

qev_windows_library(ZLIB::ZLIB FILES libz.a)
qev_windows_library(OpenSSL::Crypto FILES libcrypto.a LINKS ws2_32 crypt32 advapi32 user32 bcrypt)
qev_windows_library(OpenSSL::SSL LINKS OpenSSL::Crypto)
qev_windows_library(CURL::libcurl FILES libcurl.a LINKS ZLIB::ZLIB ws2_32 crypt32 secur32 bcrypt advapi32 normaliz
                    DEFINES CURL_STATICLIB)
qev_windows_library(SQLite::SQLite3 FILES libsqlite3.a LINKS Threads::Threads)
qev_windows_library(SQLiteCpp FILES libSQLiteCpp.a LINKS SQLite::SQLite3)
qev_windows_library(simdjson::simdjson FILES libsimdjson.a DEFINES SIMDJSON_THREADS_ENABLED=1)
qev_windows_library(pugixml::static FILES libpugixml.a)
qev_windows_library(GEOS::geos_c FILES libgeos_c.a libgeos.a)
qev_windows_library(PkgConfig::LIBZIP FILES libzip.a LINKS ZLIB::ZLIB bcrypt advapi32)
qev_windows_library(PkgConfig::RE2 FILES libre2.a LINKS Threads::Threads)
# The server library without TLS of its own: the local service serves loopback HTTP.
qev_windows_library(PkgConfig::HTTPLIB LINKS ZLIB::ZLIB ws2_32 DEFINES CPPHTTPLIB_ZLIB_SUPPORT)
qev_windows_library(CLI11::CLI11)
qev_windows_library(spdlog::spdlog)
qev_windows_library(fmt::fmt)
set(SIMPLEINI_INCLUDE_DIRS ${QEV_WINDOWS_INCLUDE})
set(QEV_PROTOBUF_STATIC ${QEV_WINDOWS_LIB}/libprotobuf.a)
set(QEV_YAMLCPP_STATIC ${QEV_WINDOWS_LIB}/libyaml-cpp.a)

add_library(qev_logging_headers INTERFACE)
target_compile_definitions(qev_logging_headers INTERFACE SPDLOG_COMPILED_LIB SPDLOG_FMT_EXTERNAL)
target_include_directories(qev_logging_headers INTERFACE ${QEV_WINDOWS_INCLUDE})

# One executable with its own C and C++ runtimes: nothing to install beside it.
add_link_options(-static -static-libgcc -static-libstdc++)
