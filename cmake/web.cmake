# The web build's view of its libraries: SDL2, SDL2_ttf, SDL2_image, SDL2_mixer and libsodium
# as scripts/web-deps built them into QUILLMERE_WEB_PREFIX. Each is described to pkg-config by a
# file written here, with the static libraries by their full paths: emscripten takes a
# `-lSDL2_mixer` for a request of one of its downloadable ports, which this build must not
# make. The folders' own pkg-config look-ups then find these libraries unchanged.
# The JSON library is header-only; the machine's headers serve both builds.
if(NOT QUILLMERE_WEB_PREFIX)
  set(QUILLMERE_WEB_PREFIX "$ENV{QUILLMERE_WEB_PREFIX}")
endif()
if(NOT QUILLMERE_WEB_PREFIX OR NOT EXISTS "${QUILLMERE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "The web build needs the libraries of scripts/web-deps: run scripts/web, "
                      "or set QUILLMERE_WEB_PREFIX to the prefix scripts/web-deps prints")
endif()
set(QUILLMERE_WEB_PREFIX "${QUILLMERE_WEB_PREFIX}" CACHE PATH "The web libraries' prefix (scripts/web-deps)")

set(web_lib "${QUILLMERE_WEB_PREFIX}/lib")
set(web_include "${QUILLMERE_WEB_PREFIX}/include")
set(web_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
file(MAKE_DIRECTORY "${web_pc}")
function(web_package name version cflags libs)
  file(WRITE "${web_pc}/${name}.pc.new"
       "Name: ${name}\nDescription: ${name} built for the web\nVersion: ${version}\n"
       "Cflags: ${cflags}\nLibs: ${libs}\n")
  file(COPY_FILE "${web_pc}/${name}.pc.new" "${web_pc}/${name}.pc" ONLY_IF_DIFFERENT)
endfunction()
web_package(sdl2 2.26 "-I${web_include}/SDL2 -I${web_include}" "${web_lib}/libSDL2.a")
web_package(SDL2_ttf 2.20 "-I${web_include}/SDL2"
            "${web_lib}/libSDL2_ttf.a ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a ${web_lib}/libz.a")
web_package(SDL2_image 2.6 "-I${web_include}/SDL2" "${web_lib}/libSDL2_image.a ${web_lib}/libpng16.a ${web_lib}/libz.a")
web_package(SDL2_mixer 2.6 "-I${web_include}/SDL2" "${web_lib}/libSDL2_mixer.a")
web_package(libsodium 1.0.18 "-I${web_include}" "${web_lib}/libsodium.a")
set(ENV{PKG_CONFIG_LIBDIR} "${web_pc}")
set(ENV{PKG_CONFIG_PATH} "")

# Debian's headers of the JSON library, seen through a folder of their own: the machine's
# /usr/include would hand the compiler the machine's C library headers.
set(web_json "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${web_json}")
file(CREATE_LINK /usr/include/nlohmann "${web_json}/nlohmann" SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_json}")

# Single-threaded: a threaded build needs cross-origin isolation and SDL's sound would be opened
# off the main thread. Without threads, std::thread throws and the game's fallbacks for a
# system out of threads apply; exceptions are on for that.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The routines' coroutines hand over to one another by tail calls (symmetric transfer), which
# WebAssembly has as a feature of its own. This toolchain's C++ library has the coroutines in
# std::experimental only (engine/coroutine.h), which its compiler warns of.
add_compile_options(-mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-mtail-call)
# The game's own code is optimised across its files at the link (the libraries are not), and
# the link optimises for size first; emscripten's small allocator. Together they take 3 % off
# the compressed wasm, which is most of what a phone downloads before the first screen.
add_compile_options(-flto)
add_link_options(-flto -sMALLOC=emmalloc)

# The web game's files: the program as quillmere.js and quillmere.wasm in web/ of the build
# folder, with the page's side of the game (web/game.js) ahead of it in the script, and the data
# the first screens need as quillmere.data (mounted before main). tools/web/pack_assets.py
# splits the assets into those (assets/first, and the fonts cut to the texts' characters: it
# fails when a text needs one the fonts lack) and the rest (assets/later), which
# tools/web/make_site.py packs into the page's second package, loaded once the first frame is
# out (the game looks again for a picture or a sound that was not there yet), beside the page,
# hashed names, the manifest and the service worker.
set(QUILLMERE_WEB_OUT "${CMAKE_BINARY_DIR}/web")
# (In a file: the names' "$" would be taken by the build's shell.)
file(WRITE "${CMAKE_BINARY_DIR}/web-library-functions.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
function(quillmere_web_page target)
  set(page "${CMAKE_SOURCE_DIR}/web")
  set(packed "${CMAKE_BINARY_DIR}/assets")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${QUILLMERE_ASSETS_DIR}/*")
  add_custom_command(OUTPUT "${packed}/packed.stamp"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${packed}/first" "${packed}/later" "${packed}/fonts"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py" --out "${packed}"
            --assets "${QUILLMERE_ASSETS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${packed}/packed.stamp"
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/pack_assets.py" "${CMAKE_SOURCE_DIR}/tools/web/subset_fonts.py" ${assets}
    COMMENT "Splitting the assets for the web and cutting the fonts")
  add_custom_target(${target}_assets DEPENDS "${packed}/packed.stamp")
  add_dependencies(${target} ${target}_assets)

  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${QUILLMERE_WEB_OUT}")
  # (SHELL: keeps an option with its value: CMake drops an option it has seen once.)
  target_link_options(${target} PRIVATE
    -Oz
    "SHELL:--pre-js ${page}/game.js"
    "SHELL:--preload-file ${packed}/first@/assets"
    "SHELL:--preload-file ${packed}/fonts@/usr/share/fonts/truetype/dejavu"
    -lidbfs.js -lnodefs.js
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=16MB
    -sTOTAL_STACK=1MB
    -sEXIT_RUNTIME=1
    -sFORCE_FILESYSTEM=1
    -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_quillmere_driver_line
    # The later package's loader makes its files with these.
    -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,stringToUTF8,lengthBytesUTF8,ccall,cwrap,FS_createPath,FS_createDataFile,FS_createPreloadedFile,addRunDependency,removeRunDependency
    # SDL's audio and its calls back into the program need these from the JS library; the
    # SDL built here does not ask for them as emscripten's own port does.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-functions.json")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${page}/game.js" "${packed}/packed.stamp")
endfunction()
