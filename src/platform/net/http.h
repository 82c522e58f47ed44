#pragma once
// HTTPS requests on a worker thread, polled by the game once per frame. Only https is spoken, the
// certificate and the host name are always checked against the system's certificate store (plus an
// extra CA file when one is named, for a self-hosted server), and a response is only a success with a
// 2xx status. Nothing here blocks the frame.
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

struct HttpOptions {
    bool headOnly = false;               // ask only whether the address exists (no body)
    std::size_t maxBytes = 1024 * 1024;  // a longer body fails the request
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 60;  // the whole transfer
    std::string extraCaFile;   // PEM certificates trusted beside the system's; "" for none
};

// One request. Start it with HttpRequest::Get; read it from the main thread. Destroying it (or Abort)
// stops the transfer: the worker is joined, so a destroyed request never touches anything again.
class HttpRequest {
  public:
    static std::shared_ptr<HttpRequest> Get(std::string url, HttpOptions options = {});
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& url() const { return url_; }
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // 0..1 of the body when its length is known, else 0 until done; 1 once done.
    float progress() const;
    // After done: "" for a 2xx response that arrived whole, else what went wrong.
    std::string error() const;
    bool succeeded() const { return isDone() && error().empty(); }
    long status() const { return status_.load(std::memory_order_acquire); }  // 0 before a response
    // After done: the whole body ("" for a head-only request or a failure).
    const std::string& bytes() const;
    // Stops the transfer; the request ends with the error "aborted".
    void Abort();

  private:
    HttpRequest(std::string url, HttpOptions options);
    void Run();
    static std::size_t OnData(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, long long total, long long now, long long, long long);

    std::string url_;
    HttpOptions options_;
    std::atomic<bool> done_{false};
    std::atomic<bool> abort_{false};
    std::atomic<long> status_{0};
    std::atomic<long long> expected_{0};
    std::atomic<long long> received_{0};
    mutable std::mutex mutex_;
    std::string error_;  // under mutex_
    std::string body_;   // the worker's until done
    bool overCap_ = false;
    std::thread worker_;
};

// The bundle a request trusts when an extra CA file is named: that file's certificates followed by the
// system's bundle. "" with `error` set when the extra file cannot be read or holds no certificate.
std::string TrustBundle(const std::string& extraCaFile, std::string* error);

}  // namespace engine
