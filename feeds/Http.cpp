/*
 * Makes single GETs with libcurl under limits of size and time, and wraps them in a client that
 * spaces and repeats them up to one deadline. HttpGet reports a failure in its response;
 * PoliteClient::Get decides from that response whether to try again, and throws FetchError when it
 * gives up. Each try first passes WaitTurn, which keeps the pace through lastStart_. The client
 * changes its state without a lock, so calls to one client must not overlap.
 */
#include "feeds/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

namespace nubis::feeds {

namespace {

struct Receiver {
  std::string* body;
  std::size_t limit;
  bool overLimit = false;
};

// The size is tested before the append, so the body never grows past the limit. libcurl hands over
// the text already decompressed, so this also stops a small compressed answer that unpacks to a
// large one.
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* r = static_cast<Receiver*>(user);
  const std::size_t n = size * count;
  if (r->body->size() + n > r->limit) {
    r->overLimit = true;
    return 0;  // libcurl ends the transfer
  }
  r->body->append(data, n);
  return n;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* response = static_cast<HttpResponse*>(user);
  const std::size_t n = size * count;
  std::string line(data, n);
  static constexpr std::string_view kName = "retry-after:";
  if (line.size() > kName.size()) {
    std::string head = line.substr(0, kName.size());
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (head == kName) {
      // Seconds; the other form, an HTTP date, is not used by the services we ask.
      char* end = nullptr;
      const long v = std::strtol(line.c_str() + kName.size(), &end, 10);
      // Text without a number, such as a date, leaves the field as it was; the cap of one day also
      // keeps the value within an int.
      if (end != line.c_str() + kName.size() && v >= 0) response->retryAfterSeconds = static_cast<int>(std::min(v, 86400L));
    }
  }
  return n;
}

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

HttpResponse HttpGet(const std::string& url, const HttpSettings& settings) {
  // Made on the first call, once even when several threads arrive together, and cleaned up at
  // program exit.
  static CurlGlobal global;
  HttpResponse response;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) {
    response.networkError = "libcurl could not start";
    return response;
  }
  CURL* c = curl.get();
  char errorText[CURL_ERROR_SIZE] = {};
  Receiver receiver{&response.body, settings.maxBodyBytes};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect to plain http is refused, though the first URL may be http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, settings.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // whatever compression libcurl reads
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(settings.timeout.count()));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::min(settings.connectTimeout, settings.timeout).count()));
  // Without this libcurl may use signals for its timeouts, which does not go well with threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // An answer that says it is too large is refused before its body comes.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &response);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  if (rc != CURLE_OK) {
    // A body cut short or over the limit is no answer.
    response.tooLarge = receiver.overLimit || rc == CURLE_FILESIZE_EXCEEDED;
    response.networkError = response.tooLarge
                                ? "the answer is larger than " +
                                      std::to_string(settings.maxBodyBytes >> 20) + " MiB"
                                : (errorText[0] ? errorText : curl_easy_strerror(rc));
    response.body.clear();
    // A transfer can break off after a 200 has come; status 0 makes PoliteClient::Get treat it as
    // a network failure and try again, unless it was too large.
    if (rc != CURLE_HTTP_RETURNED_ERROR) response.status = 0;
  }
  return response;
}

// Falls back to the whole text when libcurl cannot parse the URL, so that the error message still
// shows what was asked.
std::string UrlHost(const std::string& url) {
  std::string host = url;
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  char* part = nullptr;
  if (u && curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u.get(), CURLUPART_HOST, &part, 0) == CURLUE_OK) {
    host = part;
    curl_free(part);
  }
  return host;
}

// A wait that would end past the deadline is refused at once, instead of being slept in part.
bool PoliteClient::Sleep(std::chrono::milliseconds d) {
  if (std::chrono::steady_clock::now() + d > deadline_) return false;
  if (d.count() > 0) std::this_thread::sleep_for(d);
  return true;
}

// The pace runs from start to start, so a request that took longer than the pace is followed
// without a wait.
bool PoliteClient::WaitTurn() {
  if (started_) {
    const auto due = lastStart_ + settings_.pace;
    if (due >= deadline_) return false;
    if (due > std::chrono::steady_clock::now()) std::this_thread::sleep_until(due);
  }
  started_ = true;
  lastStart_ = std::chrono::steady_clock::now();
  return lastStart_ < deadline_;
}

std::string PoliteClient::Get(const std::string& url) {
  std::string last;
  int tries = 0;
  bool timeUp = false;
  const int allTries = settings_.retries + 1;
  for (int attempt = 0; attempt < allTries; ++attempt) {
    if (!WaitTurn()) {
      timeUp = true;
      break;
    }
    ++tries;
    ++requests_;
    // No request runs past the deadline.
    HttpSettings http = settings_.http;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline_ - std::chrono::steady_clock::now());
    // At least 1 ms, because libcurl takes a timeout of 0 as no limit.
    http.timeout = std::max(std::chrono::milliseconds(1), std::min(http.timeout, left));
    HttpResponse r = HttpGet(url, http);
    if (r.status == 200 || r.status == 204) {
      if (r.networkError.empty()) return std::move(r.body);
    }
    if (!r.networkError.empty()) {
      last = "network error: " + r.networkError;
    } else {
      last = "HTTP status " + std::to_string(r.status);
    }
    if (r.tooLarge) break;  // it will not be smaller the next time
    const bool busy = r.status == 429 || r.status == 503;
    const bool transient = r.status == 0 || r.status >= 500 || busy || r.status == 408;
    if (!transient) break;  // a refused request (400, 404, ...) stays refused
    if (attempt + 1 == allTries) break;
    if (std::chrono::steady_clock::now() >= deadline_) {
      timeUp = true;
      break;
    }
    // Without a usable Retry-After the waits double: with a pace of 1 s they are 1, 2 and 4 s. A
    // Retry-After of 0 still waits one pace.
    std::chrono::milliseconds wait{0};
    if (busy && r.retryAfterSeconds >= 0) {
      const std::chrono::seconds asked{r.retryAfterSeconds};
      if (asked > settings_.maxRetryAfter) {
        last += " (asked to wait " + std::to_string(asked.count()) + " s)";
        break;
      }
      wait = asked;
    } else {
      // Longer and longer waits between the tries, in steps of the pace.
      wait = settings_.pace * (1 << attempt);
    }
    // The pace still holds after the wait.
    wait = std::max(wait, settings_.pace);
    // attempt counts from 0, so after the first failure the next try is number 2.
    if (settings_.onRetryWait) settings_.onRetryWait(last, attempt + 2, allTries, wait);
    if (!Sleep(wait)) {
      timeUp = true;
      break;
    }
    // Puts the last start one pace back, so that WaitTurn finds the turn due now and does not add
    // a second pace to the wait just done.
    lastStart_ = std::chrono::steady_clock::now() - settings_.pace;
  }
  std::string message = UrlHost(url) + ": " + last;
  if (timeUp) {
    // last is empty when the time was up before the first try, and the message then gives 0 tries.
    // A total below one second would be cut to 0, so at least 1 is shown.
    const auto total = std::chrono::duration_cast<std::chrono::seconds>(settings_.total).count();
    message = UrlHost(url) + ": " + (last.empty() ? "" : last + ", and ") +
              "the time of the whole fetch (" + std::to_string(std::max<long long>(1, total)) +
              " s) is up";
  }
  message += " (" + std::to_string(tries) + (tries == 1 ? " try)" : " tries)");
  throw FetchError{message, timeUp};
}

}  // namespace nubis::feeds
