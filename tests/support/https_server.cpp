/*
 * Serves fixed responses over TLS on the loopback address from one background thread. The
 * constructor makes the certificate, opens the socket and starts the thread last; the thread then
 * polls, accepts and answers until the destructor raises the stop flag and joins it. The routes
 * and the request log are shared between that thread and the test's own calls, so both are touched
 * only under the mutex. The socket and the TLS context need no lock: they are set before the
 * thread starts and released after it ends.
 */
#include "support/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace testing_support {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    throw std::runtime_error("test HTTPS server: " + what + ": " + buf);
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    // The certificate is both issuer and subject here, as it signs itself. The "hash" key
    // identifier is computed from its public key, so that must be set before this is called.
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (!ext || !X509_add_ext(cert, ext, -1)) Fail("certificate extension");
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
}

// A fresh P-256 key and a self-signed certificate for localhost, valid from an hour ago for a day.
std::pair<EVP_PKEY*, X509*> MakeCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key) Fail("key");
    X509* cert = X509_new();
    // The version field counts from zero: 2 means X.509 v3, the version that may carry extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"),
                               -1, -1, 0);
    X509_set_issuer_name(cert, name);
    AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert, NID_subject_key_identifier, "hash");
    AddExtension(cert, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    // Signing comes last because the signature covers every field and extension set above. The
    // caller then owns both returned pointers.
    if (!X509_sign(cert, key, EVP_sha256())) Fail("signing");
    return {key, cert};
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

bool WriteAll(SSL* ssl, const char* data, std::size_t n) {
    // A write may take fewer bytes than asked, so the loop moves on by what was taken. Zero bytes
    // succeed at once.
    while (n > 0) {
        const int w = SSL_write(ssl, data, static_cast<int>(n));
        if (w <= 0) return false;
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

HttpsServer::HttpsServer(const std::string& certFile) : certFile_(certFile) {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not end the test
    auto [key, cert] = MakeCertificate();
    FILE* f = std::fopen(certFile.c_str(), "wb");
    if (!f || !PEM_write_X509(f, cert)) Fail("writing " + certFile);
    std::fclose(f);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    // The context takes its own references to the certificate and the key, so the two frees below
    // give up only the local ones.
    if (!ctx || SSL_CTX_use_certificate(ctx, cert) != 1 || SSL_CTX_use_PrivateKey(ctx, key) != 1)
        Fail("TLS context");
    X509_free(cert);
    EVP_PKEY_free(key);
    ctx_ = ctx;

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname reads the choice back into `addr`.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("test HTTPS server: cannot listen on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

HttpsServer::~HttpsServer() {
    stop_ = true;
    // The join must precede the close and the free, as the thread uses both until it returns.
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
    SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

std::string HttpsServer::origin() const {
    return "https://localhost:" + std::to_string(port_);
}

void HttpsServer::Route(const std::string& path, Response response) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(response);
}

std::vector<std::string> HttpsServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void HttpsServer::Serve() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms timeout bounds how long an idle server takes to notice `stop_`.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // With a single thread, a silent client would block all others; a blocking read or write
        // gives up after 5 seconds.
        timeval tv{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        Handle(fd);
        ::close(fd);
    }
}

void HttpsServer::Handle(int fd) {
    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(static_cast<SSL_CTX*>(ctx_)), SSL_free);
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) != 1) return;  // e.g. a client that does not trust the certificate

    std::string head;
    char buf[4096];
    // Reads up to the blank line that ends the headers. A request body is not waited for.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        const int r = SSL_read(ssl.get(), buf, sizeof buf);
        if (r <= 0) return;
        head.append(buf, static_cast<std::size_t>(r));
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    // For "GET /a/b.dat HTTP/1.1" the spaces are at 3 and 12, so the path is the 8 characters from
    // index 4. A line with one space gives equal positions and is dropped.
    const auto sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 <= sp1) return;
    const std::string method = line.substr(0, sp1), path = line.substr(sp1 + 1, sp2 - sp1 - 1);

    Response resp;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(method + " " + path);
        auto it = routes_.find(path);
        // Copied under the lock, so a slow or stalled send does not block Route or Requests.
        resp = it != routes_.end() ? it->second : Response{404, "no such file\n"};
    }
    const std::string header =
        "HTTP/1.1 " + std::to_string(resp.status) + " " + Reason(resp.status) +
        "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(resp.body.size()) +
        "\r\nConnection: close\r\n\r\n";
    if (!WriteAll(ssl.get(), header.data(), header.size())) return;
    if (method != "HEAD") {
        std::size_t n = resp.body.size();
        // With a 10-byte body and `cutAfter` 4, the header promises 10 but 4 are sent. A cut at or
        // past the end changes nothing.
        if (resp.cutAfter >= 0 && static_cast<std::size_t>(resp.cutAfter) < n)
            n = static_cast<std::size_t>(resp.cutAfter);
        // Without a stall the first write takes everything and the second has nothing left. With
        // one, 5 bytes go out as 2 and then 3.
        const std::size_t half = resp.stallMidway.count() > 0 ? n / 2 : n;
        if (!WriteAll(ssl.get(), resp.body.data(), half)) return;
        for (auto waited = std::chrono::milliseconds(0); waited < resp.stallMidway && !stop_;
             waited += std::chrono::milliseconds(10))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!WriteAll(ssl.get(), resp.body.data() + half, n - half)) return;
        if (n < resp.body.size()) return;  // dropped without a TLS close
    }
    SSL_shutdown(ssl.get());
}

}  // namespace testing_support
