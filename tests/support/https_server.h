#pragma once
// A small HTTPS server for tests: it listens on a free port of 127.0.0.1 with a key and a self-signed
// certificate (for "localhost" and 127.0.0.1) made when it starts, writes that certificate to a PEM file
// for the client to trust, and answers each request from a table of routes. One connection at a time,
// each closed after its response.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpsServer {
  public:
    struct Response {
        int status = 200;
        std::string body;
        // Bytes of the body sent before the connection is dropped (the length header still says the whole
        // body); -1 sends it all.
        long cutAfter = -1;
        // Sent after the first half of the body, before the rest: time for a test to act mid-download.
        std::chrono::milliseconds stallMidway{0};
    };

    // Starts listening; the certificate goes to CERTFILE. Throws std::runtime_error when it cannot.
    explicit HttpsServer(const std::string& certFile);
    ~HttpsServer();
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    int port() const { return port_; }
    // "https://localhost:PORT".
    std::string origin() const;
    const std::string& certFile() const { return certFile_; }

    // Unknown paths answer 404.
    void Route(const std::string& path, Response response);
    // Request lines seen so far ("GET /a/b.dat"), in order.
    std::vector<std::string> Requests() const;

  private:
    void Serve();
    void Handle(int fd);

    std::string certFile_;
    int listenFd_ = -1;
    int port_ = 0;
    void* ctx_ = nullptr;  // SSL_CTX
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Response> routes_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

}  // namespace testing_support
