# The browser build of the game: mindsmasher.html, .js, .wasm and .data (the
# fonts and the configuration, packed at the places the game looks for them).
set(MM_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(MM_WEB_FONTS ${MM_WEB_FONT_DIR}/DejaVuSans.ttf ${MM_WEB_FONT_DIR}/DejaVuSans-Bold.ttf)
foreach(font ${MM_WEB_FONTS})
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core")
  endif()
endforeach()

set(MM_WEB_SHELL ${CMAKE_SOURCE_DIR}/web/shell.html)
set_target_properties(mindsmasher PROPERTIES SUFFIX ".html")
# SDL's audio code calls these; only emscripten's own SDL port would add them.
# Given in a file: the '$' in their names would not survive the build tool's quoting.
set(MM_WEB_JS_FUNCS ${CMAKE_BINARY_DIR}/web-library-funcs.json)
file(WRITE ${MM_WEB_JS_FUNCS} "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(mindsmasher PRIVATE
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${MM_WEB_JS_FUNCS}"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  # The page is small; minifying it calls htmlmin in a way that fails here.
  "SHELL:-s MINIFY_HTML=0"
  "SHELL:--shell-file ${MM_WEB_SHELL}"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/mindsmasher.conf@/mindsmasher.conf")
foreach(font ${MM_WEB_FONTS})
  target_link_options(mindsmasher PRIVATE "SHELL:--preload-file ${font}@${font}")
endforeach()
set_property(TARGET mindsmasher APPEND PROPERTY LINK_DEPENDS ${MM_WEB_SHELL} ${CMAKE_BINARY_DIR}/mindsmasher.conf ${MM_WEB_FONTS})
