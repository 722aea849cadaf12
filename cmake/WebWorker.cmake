# Writes the service worker of the browser build: its cache is named after a
# digest of the files it keeps, so each new build replaces the kept files.
#   cmake -DDIR=<web folder> -DTEMPLATE=<sw.js.in> -DFILES=a,b,... -P WebWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(digests "")
set(list "'./'")
foreach(name ${FILES})
  if(NOT EXISTS ${DIR}/${name})
    message(FATAL_ERROR "the service worker keeps ${name}, which the build did not make")
  endif()
  file(SHA256 ${DIR}/${name} digest)
  string(APPEND digests "${name}:${digest}\n")
  string(APPEND list ", '${name}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 MM_WEB_VERSION)
set(MM_WEB_FILES ${list})
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
