# The browser build: the same engine and game compiled to WebAssembly by Debian's emscripten, configured
# with `emcmake cmake` (see `make web`). Only emscripten's own headers and prebuilt system libraries are
# used (html5, WebGL, OpenAL, IDBFS): its ports (SDL2 and others) are downloaded at build time, which a
# machine without internet cannot do, so nothing SDL-based is compiled here.

# Debian's header-only libraries live under /usr/include, which the emscripten sysroot hides on purpose;
# they are reached through links in the build folder so that no host system header leaks in.
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATHS /usr/include/stb NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(VIMO_WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${VIMO_WEB_HOST_INCLUDE})
if(NOT EXISTS ${VIMO_WEB_HOST_INCLUDE}/rapidjson)
  file(CREATE_LINK ${RAPIDJSON_INCLUDE_DIR}/rapidjson ${VIMO_WEB_HOST_INCLUDE}/rapidjson SYMBOLIC)
endif()
if(NOT EXISTS ${VIMO_WEB_HOST_INCLUDE}/stb)
  file(CREATE_LINK ${STB_INCLUDE_DIR} ${VIMO_WEB_HOST_INCLUDE}/stb SYMBOLIC)
endif()

set(VIMO_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where index.html, vimo.js, vimo.wasm and vimo.data go")

# ---------------------------------------------------------------- engine and game, as on the desktop
file(GLOB VIMO_WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*/*.cpp)
list(FILTER VIMO_WEB_ENGINE_SOURCES EXCLUDE REGEX "/engine/[a-z]+/Sdl[^/]*\\.cpp$")
# As on the desktop's game: no level editor tool panels, no Android glue.
list(FILTER VIMO_WEB_ENGINE_SOURCES EXCLUDE REGEX "/engine/ui/ImGuiLayer\\.cpp$")
file(GLOB VIMO_WEB_PLATFORM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/platform/web/*.cpp)
file(GLOB VIMO_WEB_GAME_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Classes/*/*.cpp)
list(FILTER VIMO_WEB_GAME_SOURCES EXCLUDE REGEX "/Classes/editor/")
list(FILTER VIMO_WEB_GAME_SOURCES EXCLUDE REGEX "/Classes/app/[^/]*Jni\\.cpp$")

add_library(vimo_engine STATIC ${VIMO_WEB_ENGINE_SOURCES} ${VIMO_WEB_PLATFORM_SOURCES})
target_include_directories(vimo_engine PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(vimo_engine SYSTEM PUBLIC ${VIMO_WEB_HOST_INCLUDE} ${VIMO_WEB_HOST_INCLUDE}/stb)
# The GLES2 renderer runs on WebGL 1; the platform is the browser's.
target_compile_definitions(vimo_engine PUBLIC VIMO_WITH_GL=1 VIMO_PLATFORM_WEB=1)

add_library(vimo_game STATIC ${VIMO_WEB_GAME_SOURCES})
target_link_libraries(vimo_game PUBLIC vimo_engine)
target_include_directories(vimo_game PUBLIC ${CMAKE_SOURCE_DIR}/Classes)
target_compile_definitions(vimo_game PUBLIC
  VIMO_SCRAMBLE_KEY="${VIMO_SCRAMBLE_KEY}"
  VIMO_ANALYTICS_APP_KEY="${VIMO_ANALYTICS_APP_KEY}")

# ---------------------------------------------------------------- the page's files
add_executable(vimo_web ${CMAKE_SOURCE_DIR}/Classes/app/main.cpp)
target_link_libraries(vimo_web PRIVATE vimo_game)
set_target_properties(vimo_web PROPERTIES OUTPUT_NAME vimo SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${VIMO_WEB_OUT})
target_link_options(vimo_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1
  -sEXPORTED_RUNTIME_METHODS=[ccall,FS,callMain]
  -sEXPORTED_FUNCTIONS=[_main,_vimo_web_back,_vimo_web_run_script,_vimo_web_dump]
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -lopenal -lidbfs.js -lhtml5
  --pre-js ${CMAKE_SOURCE_DIR}/engine/platform/web/vimo-pre.js
  # The assets are packed into vimo.data under /assets, the folder the game reads them from.
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets
  --exclude-file *.md)
set_property(TARGET vimo_web APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/engine/platform/web/index.html ${CMAKE_SOURCE_DIR}/engine/platform/web/vimo-pre.js)
add_custom_command(TARGET vimo_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/engine/platform/web/index.html ${VIMO_WEB_OUT}/index.html
  COMMENT "The page: build/web/index.html")
