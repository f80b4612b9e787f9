/*
 * Joins the API handler to the HTTP transport chosen in Listen, and writes the access log's lines.
 */
#include "server/Http.h"

#include <iostream>

namespace server {

// api_ is declared before transport_, so it exists first and outlives the transport that refers to
// it.
HttpServer::HttpServer(Service& service, Listen listen)
    : api_(service),
      transport_(listen.library == HttpLibrary::Beast ? MakeBeastTransport(api_, listen)
                                                      : MakeHttplibTransport(api_, listen)) {}

HttpServer::~HttpServer() = default;

void LogAccess(const Request& req, const Response& res) {
  std::cerr << req.method << " " << req.Path() << " " << res.status << "\n";
}

}  // namespace server
