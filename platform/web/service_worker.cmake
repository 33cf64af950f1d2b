# Writes the service worker with a cache name made of the hashes of the files it keeps, so that
# every build whose files differ names a cache of its own. -DSITE=... -DTEMPLATE=...
set(hashes "")
foreach(file index.html page.js app.js app.wasm manifest.webmanifest quilla-dotwork-32.png
        quilla-dotwork-192.png quilla-dotwork-512.png)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 QD_BUILD_VERSION)
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
