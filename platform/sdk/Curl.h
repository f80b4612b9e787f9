#pragma once
// libcurl, loaded with the first transfer rather than at start-up (it and the fifty-odd libraries
// it needs): downloads and the game server's calls share it.
#include <curl/curl.h>

#include <string>

#include "platform/engine/SharedLibrary.h"

namespace sdk {

#define CURL_FUNCTION(name) decltype(&curl_##name) name = library.Function<decltype(curl_##name)>("curl_" #name)
struct Curl {
  engine::SharedLibrary library{"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"};
  CURL_FUNCTION(global_init);
  CURL_FUNCTION(easy_init);
  CURL_FUNCTION(easy_setopt);
  CURL_FUNCTION(easy_perform);
  CURL_FUNCTION(easy_getinfo);
  CURL_FUNCTION(easy_cleanup);
  CURL_FUNCTION(easy_strerror);
  CURL_FUNCTION(slist_append);
  CURL_FUNCTION(slist_free_all);
  bool started = library.ok() && global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
};
#undef CURL_FUNCTION

// Null with the reason when libcurl is not installed (or too old).
const Curl* LoadCurl(std::string& why);

}  // namespace sdk
