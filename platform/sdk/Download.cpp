/*
 * Turns an address into bytes on one worker thread and hands them back through a task.
 * DownloadAsync sorts the address first: a shipped file is read from the game's assets, a
 * data-folder address becomes a file URL, and the rest goes to Fetch as it is. Fetch runs one
 * blocking libcurl transfer and collects the reply in a Sink. Exceptions thrown in the job become
 * the task's error.
 */
#include "platform/sdk/Download.h"

#include <filesystem>

#include "platform/engine/Assets.h"
#include "platform/engine/Paths.h"
#include "platform/engine/WorkerThread.h"
#include "platform/sdk/Curl.h"

namespace sdk {

// The function-local static loads the library once, even when threads race here, and keeps a
// failure too: a later call reports the same reason without trying again. `why` is written only on
// failure.
const Curl* LoadCurl(std::string& why) {
  static const Curl curl;
  if (curl.started) return &curl;
  why = curl.library.ok() ? "libcurl could not start" : "libcurl is not installed (" + curl.library.error() + ")";
  return nullptr;
}

namespace {

engine::WorkerThread& Downloads() {
  static engine::WorkerThread worker;
  return worker;
}

struct Sink {
  std::string bytes;
  std::size_t cap = 0;
  bool overflow = false;
};

// libcurl calls this for each piece of the body and aborts when the return differs from n. A piece
// that would pass the cap is dropped whole: with a cap of 100 and 90 bytes held, 10 more fit and
// 11 do not.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t n = size * count;
  if (sink->bytes.size() + n > sink->cap) {
    sink->overflow = true;
    return 0;  // stops the transfer
  }
  sink->bytes.append(data, n);
  return n;
}

std::string Fetch(const std::string& url, const DownloadLimits& limits) {
  auto fail = [&](const std::string& why) -> std::string {
    throw std::runtime_error("The download of \"" + url + "\" failed: " + why + ".");
  };
  std::string why;
  const Curl* lib = LoadCurl(why);
  if (!lib) fail(why);
  CURL* curl = lib->easy_init();
  if (!curl) fail("libcurl could not start");
  Sink sink;
  sink.cap = limits.maxBytes;
  lib->easy_setopt(curl, CURLOPT_URL, url.c_str());
  lib->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A web server may send us on to another web address, never to a file of this machine.
  lib->easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  lib->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  lib->easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
  lib->easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  lib->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.timeout.count()));
  lib->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Refuses a reply whose announced length is over the cap; Write catches one that announces none.
  lib->easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  lib->easy_setopt(curl, CURLOPT_WRITEFUNCTION, Write);
  lib->easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  lib->easy_setopt(curl, CURLOPT_USERAGENT, "Quince");
  char message[CURL_ERROR_SIZE] = {};
  lib->easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
  const CURLcode rc = lib->easy_perform(curl);
  long status = 0;
  lib->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // Cleaned up before the checks below, because each fail throws and would leak the handle;
  // message and status are local and outlive it.
  lib->easy_cleanup(curl);

  // Tested first because the abort from Write would otherwise be reported as a plain write error.
  if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED)
    fail("the reply is larger than " + std::to_string(limits.maxBytes) + " bytes");
  if (rc == CURLE_OPERATION_TIMEDOUT) fail("no answer within " + std::to_string(limits.timeout.count()) + " ms");
  if (rc != CURLE_OK) fail(*message ? message : lib->easy_strerror(rc));
  // A file address has no HTTP status, so status is 0 and passes.
  if (status >= 400) fail("the server answered HTTP " + std::to_string(status));
  return std::move(sink.bytes);
}

}  // namespace

std::string ResolveLocalAddress(const std::string& url) {
  const std::string scheme = "data://";
  if (url.rfind(scheme, 0) != 0) return url;
  const std::filesystem::path rest = url.substr(scheme.size());
  if (rest.has_root_path()) return {};  // "data:///etc/passwd" would replace the folder
  // Compared by whole part: "a/../b.png" is refused, while "a..b.png" is an ordinary name.
  for (const auto& part : rest)
    if (part == "..") return {};
  return "file://" + (engine::Paths::DataDir() / rest).lexically_normal().string();
}

std::optional<std::string> ShippedName(const std::string& url) {
  const std::string scheme = "resource://";
  if (url.rfind(scheme, 0) != 0) return std::nullopt;
  return engine::Assets::Normalise(url.substr(scheme.size()));
}

engine::Task<std::string> DownloadAsync(std::string address, DownloadLimits limits) {
  const std::optional<std::string> shipped = ShippedName(address);
  std::string url = shipped ? std::string() : ResolveLocalAddress(address);
  // An empty result from either resolver is refused here, before a job is queued, so the returned
  // task has already faulted.
  if (shipped ? shipped->empty() : url.empty())
    return engine::Task<std::string>::FromError("The download of \"" + address + "\" failed: the address leaves its folder.");
  engine::TaskCompletionSource<std::string> source;
  Downloads().Post([source, url = std::move(url), shipped, address, limits] {
    try {
      if (shipped) {
        // Shipped data is inside the archive: read, not fetched.
        std::optional<std::string> bytes = engine::Assets::Read(*shipped);
        if (!bytes) throw std::runtime_error("The download of \"" + address + "\" failed: no such shipped file.");
        if (bytes->size() > limits.maxBytes)
          throw std::runtime_error("The download of \"" + address + "\" failed: the reply is larger than " +
                                   std::to_string(limits.maxBytes) + " bytes");
        source.SetResult(std::move(*bytes));
        return;
      }
      source.SetResult(Fetch(url, limits));
    } catch (const std::exception& e) {
      source.SetError(e.what());
    }
  });
  return source.task();
}

bool IsPictureAddress(const std::string& url) {
  if (url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0) return true;
  if (url.rfind("resource://Sprites/", 0) == 0) return !ShippedName(url).value_or("").empty();
  if (url.rfind("data://social/", 0) == 0) return !ResolveLocalAddress(url).empty();
  return false;
}

void WaitForDownloads() { Downloads().WaitIdle(); }

void RunWithDownloads(std::function<void()> job) { Downloads().Post(std::move(job)); }

}  // namespace sdk
