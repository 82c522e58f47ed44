/*
 * Runs one HTTPS transfer per request object on a thread of its own, through a libcurl that is
 * bound at run time. Get makes sure the library table exists, builds the object and starts Run,
 * which configures a curl handle, performs the transfer and turns its outcome into one failure
 * text. While it runs, curl calls back into OnData and OnProgress, which fill the body, publish
 * the byte counts and carry the abort flag to curl. The final store to done_ hands the body and
 * error over to the polling thread, so the accessors check it first.
 */
#include "platform/net/http.h"

#include <curl/curl.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/base/log.h"
#include "platform/base/shared_library.h"

namespace engine {

namespace {

// libcurl, opened by the first request: most runs never download anything. The members drop the
// "curl_" prefix, since curl's headers turn calls of the real names into macros.
struct CurlApi {
    decltype(&curl_global_init) global_init;
    decltype(&curl_version_info) version_info;
    decltype(&curl_easy_init) easy_init;
    decltype(&curl_easy_setopt) easy_setopt;
    decltype(&curl_easy_perform) easy_perform;
    decltype(&curl_easy_getinfo) easy_getinfo;
    decltype(&curl_easy_strerror) easy_strerror;
    decltype(&curl_easy_cleanup) easy_cleanup;
    std::string error;  // empty when the library is loaded and initialised
};

// The outcome is kept for the life of the process, a failure included: when the library is absent,
// later requests report the same stored error and loading is not tried again.
const CurlApi& Curl() {
    // Once, from the main thread, before any worker exists. A server that hangs up mid-transfer must
    // not end the game with SIGPIPE (the requests run without signals).
    static const CurlApi api = [] {
        // Value-initialised, so the pointers start out null. Callers must see an empty `error`
        // before they call through any of them.
        CurlApi a{};
        SharedLibrary lib("libcurl.so.4");
        lib.Bind(a.global_init, "curl_global_init");
        lib.Bind(a.version_info, "curl_version_info");
        lib.Bind(a.easy_init, "curl_easy_init");
        lib.Bind(a.easy_setopt, "curl_easy_setopt");
        lib.Bind(a.easy_perform, "curl_easy_perform");
        lib.Bind(a.easy_getinfo, "curl_easy_getinfo");
        lib.Bind(a.easy_strerror, "curl_easy_strerror");
        lib.Bind(a.easy_cleanup, "curl_easy_cleanup");
        a.error = lib.error();
        if (a.error.empty()) {
            std::signal(SIGPIPE, SIG_IGN);
            if (a.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) a.error = "libcurl could not be initialised";
        }
        if (!a.error.empty()) LogError("http: " + a.error);
        return a;
    }();
    return api;
}

// An empty file gives an empty string, not nullopt: inserting an empty rdbuf sets the fail bit on
// `s`, which is not checked, and leaves `f` without its bad bit.
std::optional<std::string> ReadWhole(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return std::nullopt;
    std::ostringstream s;
    s << f.rdbuf();
    if (f.bad()) return std::nullopt;
    return s.str();
}

}  // namespace

std::string TrustBundle(const std::string& extraCaFile, std::string* error) {
    auto extra = ReadWhole(extraCaFile);
    if (!extra) {
        if (error) *error = "cannot read the CA file " + extraCaFile;
        return {};
    }
    // Also catches an empty file, which means the bundle below has at least the marker in it and
    // back() has a character to look at.
    if (extra->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        if (error) *error = "the CA file " + extraCaFile + " holds no PEM certificate";
        return {};
    }
    std::string bundle = *extra;
    // Without the line break, the last END line of the extra file would run into the first line of
    // the system's bundle and spoil both certificates.
    if (bundle.back() != '\n') bundle += '\n';
    // The blob replaces the default bundle file, so the system's bundle goes in too (its folder of
    // hashed certificates stays in use as well).
    const CurlApi& curl = Curl();
    // When curl did not load, or names no default bundle, or that bundle cannot be read, the
    // result is the extra file's certificates alone and no error is set.
    const curl_version_info_data* v = curl.error.empty() ? curl.version_info(CURLVERSION_NOW) : nullptr;
    if (v && v->cainfo)
        if (auto system = ReadWhole(v->cainfo)) bundle += *system;
    return bundle;
}

// Touches Curl() before starting the thread, so that the one-time setup happens on the caller's
// thread and not inside a worker.
std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, HttpOptions options) {
    Curl();
    std::shared_ptr<HttpRequest> r(new HttpRequest(std::move(url), std::move(options)));
    // The worker gets a plain pointer, not a shared_ptr. A shared one would keep the request alive
    // until the transfer ended, and could make the worker drop the last reference and then join
    // itself in the destructor.
    r->worker_ = std::thread([p = r.get()] { p->Run(); });
    return r;
}

HttpRequest::HttpRequest(std::string url, HttpOptions options)
    : url_(std::move(url)), options_(std::move(options)) {}

HttpRequest::~HttpRequest() {
    // The flag must be set before the join, or the join would wait for the whole transfer. The
    // wait lasts until curl next calls OnProgress and Run has finished; after that the members can
    // go.
    abort_ = true;
    if (worker_.joinable()) worker_.join();
}

void HttpRequest::Abort() {
    abort_ = true;
}

float HttpRequest::progress() const {
    if (isDone()) return 1.f;
    const long long total = expected_.load(), now = received_.load();
    // Covers both the time before the first callback and a response of unknown length, and keeps
    // the division below away from zero. With 50 of 200 bytes received the result is 0.25.
    if (total <= 0) return 0.f;
    return now >= total ? 1.f : static_cast<float>(now) / static_cast<float>(total);
}

std::string HttpRequest::error() const {
    // An unfinished request gives "" just like a successful one, so an empty error means success
    // only together with isDone().
    if (!isDone()) return {};
    std::lock_guard lock(mutex_);
    return error_;
}

const std::string& HttpRequest::bytes() const {
    static const std::string kNone;
    // body_ is read without the lock. The acquire load in isDone() pairs with the release store at
    // the end of Run, after which the worker no longer writes it.
    return isDone() ? body_ : kNone;
}

std::size_t HttpRequest::OnData(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    const std::size_t n = size * count;
    // With maxBytes 1000 and 900 bytes held, a chunk of 100 still fits and one of 101 ends the
    // transfer. overCap_ lets Run tell this write error from others.
    if (r->body_.size() + n > r->options_.maxBytes) {
        r->overCap_ = true;
        return 0;  // ends the transfer with a write error
    }
    r->body_.append(data, n);
    r->received_ = static_cast<long long>(r->body_.size());
    return n;
}

int HttpRequest::OnProgress(void* self, long long total, long long now, long long, long long) {
    auto* r = static_cast<HttpRequest*>(self);
    r->expected_ = total;
    r->received_ = now;
    // A non-zero result makes curl give up the transfer; this is how Abort and the destructor
    // reach a running request.
    return r->abort_.load() ? 1 : 0;
}

void HttpRequest::Run() {
    std::string failure;
    char curlError[CURL_ERROR_SIZE] = {};
    const CurlApi& curl = Curl();
    CURL* c = curl.error.empty() ? curl.easy_init() : nullptr;
    std::string bundle;
    if (!c) failure = curl.error.empty() ? "libcurl could not start a request" : curl.error;
    if (c && !options_.extraCaFile.empty()) {
        bundle = TrustBundle(options_.extraCaFile, &failure);
    }
    if (c && failure.empty()) {
        curl.easy_setopt(c, CURLOPT_URL, url_.c_str());
        curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
        curl.easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl.easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl.easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
        // The defaults, said out loud: these checks are never switched off.
        curl.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!bundle.empty()) {
            // curl takes its own copy of the bytes during the call, so `blob` may go out of scope
            // before the transfer starts.
            curl_blob blob{bundle.data(), bundle.size(), CURL_BLOB_COPY};
            curl.easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        }
        curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl.easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options_.connectTimeoutSeconds);
        curl.easy_setopt(c, CURLOPT_TIMEOUT, options_.timeoutSeconds);
        curl.easy_setopt(c, CURLOPT_NOBODY, options_.headOnly ? 1L : 0L);
        // Refuses a body whose announced length is too large before it is downloaded; OnData
        // enforces the same limit when no length was announced.
        curl.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.maxBytes));
        curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
        curl.easy_setopt(c, CURLOPT_WRITEDATA, this);
        // curl calls the progress function only with this switched off, and without those calls an
        // abort would go unnoticed.
        curl.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        // easy_setopt is variadic, so the lambda needs the + to be passed as a plain function
        // pointer; it also converts curl's offset type to long long.
        curl.easy_setopt(
            c, CURLOPT_XFERINFOFUNCTION,
            +[](void* self, curl_off_t total, curl_off_t now, curl_off_t up, curl_off_t upNow) {
                return OnProgress(self, total, now, up, upNow);
            });
        curl.easy_setopt(c, CURLOPT_XFERINFODATA, this);
        curl.easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
        curl.easy_setopt(c, CURLOPT_USERAGENT, "Tallowmere");

        const CURLcode rc = curl.easy_perform(c);
        long code = 0;
        curl.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
        status_ = code;
        // The order matters. An abort and a body over the limit both surface as curl errors too,
        // so they are tested before the general case to give their own text. A 404 arrives with
        // CURLE_OK and is caught by the last test.
        if (abort_) {
            failure = "aborted";
        } else if (overCap_ || rc == CURLE_FILESIZE_EXCEEDED) {
            failure = "the response is larger than " + std::to_string(options_.maxBytes) + " bytes";
        } else if (rc != CURLE_OK) {
            failure = curlError[0] ? curlError : curl.easy_strerror(rc);
        } else if (code < 200 || code > 299) {
            failure = "the server answered " + std::to_string(code);
        }
    }
    if (c) curl.easy_cleanup(c);
    // Drops a partial body or a server's error page, so that bytes() is empty for a failed
    // request.
    if (!failure.empty()) body_.clear();
    {
        std::lock_guard lock(mutex_);
        error_ = failure;
    }
    // Must stay the last step: it publishes body_ and error_, and a reader may use both as soon as
    // it sees true.
    done_.store(true, std::memory_order_release);
}

}  // namespace engine
