# The browser build of the game: mindsmasher.html, .js, .wasm and .data (the
# fonts and the configuration, packed at the places the game looks for them).
set(MM_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(MM_WEB_FONT_NAMES DejaVuSans DejaVuSans-Bold)
find_program(MM_PYFTSUBSET pyftsubset)
if(NOT MM_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset is missing: install fonttools (scripts/web-deps.sh does)")
endif()
# The page carries only the fonts' Latin, punctuation and symbol glyphs (the
# whole DejaVu set would be most of the download). Text outside these ranges
# would show as boxes: widen them when the game's texts need more.
set(MM_WEB_FONT_RANGES "U+0020-024F,U+0300-036F,U+1E00-1EFF,U+2000-206F,U+20A0-20CF,U+2100-214F,U+2190-21FF,U+2200-22FF,U+25A0-25FF,U+2600-26FF,U+FFFD")
set(MM_WEB_FONTS)
foreach(name ${MM_WEB_FONT_NAMES})
  set(font ${MM_WEB_FONT_DIR}/${name}.ttf)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core")
  endif()
  set(subset ${CMAKE_BINARY_DIR}/web-fonts/${name}.ttf)
  add_custom_command(OUTPUT ${subset}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-fonts
                     COMMAND ${MM_PYFTSUBSET} ${font} --unicodes=${MM_WEB_FONT_RANGES} --layout-features=* --output-file=${subset}
                     DEPENDS ${font}
                     COMMENT "Taking the page's glyphs from ${name}"
                     VERBATIM)
  list(APPEND MM_WEB_FONTS ${subset})
endforeach()
add_custom_target(web-fonts DEPENDS ${MM_WEB_FONTS})

set(MM_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/shell.html)
set_target_properties(mindsmasher PROPERTIES SUFFIX ".html")
# SDL's audio code calls these; only emscripten's own SDL port would add them.
# Given in a file: the '$' in their names would not survive the build tool's quoting.
set(MM_WEB_JS_FUNCS ${CMAKE_BINARY_DIR}/web-library-funcs.json)
file(WRITE ${MM_WEB_JS_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(mindsmasher PRIVATE
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${MM_WEB_JS_FUNCS}"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  # The online boards' requests go through the page's fetch.
  "SHELL:-s FETCH=1"
  # The page is small; minifying it calls htmlmin in a way that fails here.
  "SHELL:-s MINIFY_HTML=0"
  "SHELL:--shell-file ${MM_WEB_SHELL}"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/mindsmasher.conf@/mindsmasher.conf")
# Packed where the desktop finds the whole fonts.
foreach(name ${MM_WEB_FONT_NAMES})
  target_link_options(mindsmasher PRIVATE "SHELL:--preload-file ${CMAKE_BINARY_DIR}/web-fonts/${name}.ttf@${MM_WEB_FONT_DIR}/${name}.ttf")
endforeach()
add_dependencies(mindsmasher web-fonts)
set_property(TARGET mindsmasher APPEND PROPERTY LINK_DEPENDS ${MM_WEB_SHELL} ${CMAKE_BINARY_DIR}/mindsmasher.conf ${MM_WEB_FONTS})

# The installable app: its icons (drawn from the game's art by the desktop
# build's make_icons, which cannot run as WebAssembly here), its manifest, a
# page at the folder's own address, and the service worker that keeps it all.
set(MM_WEB_ICON_TOOL "" CACHE FILEPATH "the desktop build's make_icons, which draws the web app's icons")
if(NOT MM_WEB_ICON_TOOL)
  message(FATAL_ERROR "MM_WEB_ICON_TOOL is not set: build the desktop preset's make_icons first (scripts/web.sh does)")
endif()
set(MM_WEB_ICON_SIZES 192 512)
set(MM_WEB_ICONS)
set(MM_WEB_ICON_COPIES)
foreach(size ${MM_WEB_ICON_SIZES})
  list(APPEND MM_WEB_ICONS ${CMAKE_BINARY_DIR}/icon-${size}.png)
  list(APPEND MM_WEB_ICON_COPIES COMMAND ${CMAKE_COMMAND} -E copy
       ${CMAKE_BINARY_DIR}/web-icons/${size}x${size}/apps/mindsmasher.png ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
# The tool writes private files; a web server may read as another user.
add_custom_command(OUTPUT ${MM_WEB_ICONS}
                   COMMAND ${MM_WEB_ICON_TOOL} ${CMAKE_BINARY_DIR}/web-icons mindsmasher ${MM_WEB_ICON_SIZES}
                   ${MM_WEB_ICON_COPIES}
                   COMMAND chmod 644 ${MM_WEB_ICONS}
                   DEPENDS ${MM_WEB_ICON_TOOL}
                   COMMENT "Drawing the web app's icons")
add_custom_target(web-icons DEPENDS ${MM_WEB_ICONS})
add_dependencies(mindsmasher web-icons)

set(MM_WEB_KEPT mindsmasher.html index.html mindsmasher.js mindsmasher.wasm mindsmasher.data manifest.webmanifest)
foreach(size ${MM_WEB_ICON_SIZES})
  list(APPEND MM_WEB_KEPT icon-${size}.png)
endforeach()
string(REPLACE ";" "," MM_WEB_KEPT_ARG "${MM_WEB_KEPT}")
add_custom_command(TARGET mindsmasher POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/mindsmasher.html ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_BINARY_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/web/sw.js.in
          "-DFILES=${MM_WEB_KEPT_ARG}" -P ${CMAKE_SOURCE_DIR}/cmake/WebWorker.cmake
  COMMENT "Writing the web app's manifest and service worker"
  VERBATIM)
set_property(TARGET mindsmasher APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js.in)
