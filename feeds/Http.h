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
  bool tooLarge = false;     // the answer is (or says it is) larger than maxBodyBytes
};

struct HttpSettings {
  std::string userAgent;
  std::chrono::milliseconds timeout{15000};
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
  std::chrono::seconds maxRetryAfter{60};  // a longer wait asked for is not waited
  // All requests of the client, their waits included, end within this from its start.
  std::chrono::milliseconds total{120000};
  // Told before each wait for another try: what went wrong, the try that comes next
  // (from 2), the tries in all, and how long the wait is.
  std::function<void(const std::string& what, int nextTry, int tries, std::chrono::milliseconds wait)>
      onRetryWait;
};

// Thrown when a request cannot be answered; the text names the host and the HTTP
// status or the network error.
struct FetchError {
  std::string message;
  bool timeUp = false;  // the client's whole time (PoliteSettings::total) is over
};

class PoliteClient {
 public:
  explicit PoliteClient(PoliteSettings settings)
      : settings_(std::move(settings)), deadline_(std::chrono::steady_clock::now() + settings_.total) {}
  // The body of a successful answer (200, or 204 for nothing); throws FetchError.
  std::string Get(const std::string& url);
  int requests() const { return requests_; }

 private:
  // False when the turn would come after the deadline.
  bool WaitTurn();
  // False, without waiting, when the wait would end after the deadline.
  bool Sleep(std::chrono::milliseconds d);

  PoliteSettings settings_;
  std::chrono::steady_clock::time_point deadline_;
  std::chrono::steady_clock::time_point lastStart_{};
  bool started_ = false;
  int requests_ = 0;
};

}  // namespace nubis::feeds
