#pragma once
// One HTTP GET through libcurl, TLS verified, and the polite way of asking a public
// service again and again: requests paced, 429 with Retry-After honoured, failed
// requests tried a few times more before giving up with what went wrong.

#include <chrono>
#include <functional>
#include <string>

namespace nubis::feeds {

struct HttpResponse {
  long status = 0;           // 0 when no answer came
  std::string body;
  std::string networkError;  // what libcurl said when no whole answer came
  int retryAfterSeconds = -1;
};

struct HttpSettings {
  std::string userAgent;
  std::chrono::milliseconds timeout{30000};
  std::chrono::milliseconds connectTimeout{10000};
  std::size_t maxBodyBytes = 64u << 20;
};

HttpResponse HttpGet(const std::string& url, const HttpSettings& settings);

// The host of a URL, for messages.
std::string UrlHost(const std::string& url);

struct PoliteSettings {
  HttpSettings http;
  std::chrono::milliseconds pace{1000};  // at least this between the starts of requests
  int retries = 3;                        // further tries of a failed request
  std::chrono::seconds maxRetryAfter{120};  // a longer wait asked for is not waited
};

// Thrown when a request cannot be answered; the text names the host and the HTTP
// status or the network error.
struct FetchError {
  std::string message;
};

class PoliteClient {
 public:
  explicit PoliteClient(PoliteSettings settings) : settings_(std::move(settings)) {}
  // The body of a successful answer (200, or 204 for nothing); throws FetchError.
  std::string Get(const std::string& url);
  int requests() const { return requests_; }

 private:
  void WaitTurn();
  void Sleep(std::chrono::milliseconds d);

  PoliteSettings settings_;
  std::chrono::steady_clock::time_point lastStart_{};
  bool started_ = false;
  int requests_ = 0;
};

}  // namespace nubis::feeds
