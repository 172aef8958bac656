# Writes the page's service worker: PAGE/service-worker.js from TEMPLATE, naming every
# file of the folder PAGE (but itself and hidden files) and a version that is a digest
# of their names and contents, so that any change to the page makes a new worker.
#   cmake -DPAGE=FOLDER -DTEMPLATE=web/service-worker.js.in -P cmake/web_worker.cmake
file(GLOB names RELATIVE ${PAGE} ${PAGE}/*)
list(SORT names)
file(SHA256 ${TEMPLATE} digest)
set(listing "service-worker.js ${digest}\n")
set(GAMEPACK_PAGE_FILES "'./'")
foreach(name ${names})
  if(name STREQUAL "service-worker.js" OR name MATCHES "^\\." OR IS_DIRECTORY ${PAGE}/${name})
    continue()
  endif()
  file(SHA256 ${PAGE}/${name} digest)
  string(APPEND listing "${name} ${digest}\n")
  string(APPEND GAMEPACK_PAGE_FILES ", '${name}'")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 GAMEPACK_PAGE_VERSION)
configure_file(${TEMPLATE} ${PAGE}/service-worker.js @ONLY)
