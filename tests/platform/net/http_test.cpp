/*
 * Checks HTTPS downloads against a local server that is started anew for each test. A test routes
 * a canned response, starts a request with HttpRequest::Get, waits in Finish until it is done and
 * then reads status, error and bytes. The request runs on a worker thread, so its results are read
 * after isDone, and only progress is watched while it runs. Requests that must not get through are
 * also checked from the other side, by the server's record of what it received.
 */
#include "platform/net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "support/https_server.h"
#include "support/test_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::HttpsServer;

class HttpTest : public ::testing::Test {
  protected:
    // The folder has to exist first, because the server's certificate file is placed in it.
    // TearDown goes the other way round: the server ends before its folder is removed.
    void SetUp() override {
        dir = testing_support::FreshTestFolder("tm_http");
        server = std::make_unique<HttpsServer>((dir / "ca.pem").string());
    }
    void TearDown() override {
        server.reset();
        fs::remove_all(dir);
    }
    // Adds this server's certificate to the accepted ones. With default options the same request
    // fails, as AnUntrustedCertificateFails shows.
    HttpOptions Trusting() const {
        HttpOptions o;
        o.extraCaFile = server->certFile();
        return o;
    }
    // Polls as the game does, frame by frame; fails the test after 10 s.
    static void Finish(HttpRequest& r) {
        // The steady clock keeps the limit right even if the system time is changed meanwhile.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r.isDone() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // A failed ASSERT returns from this function only; the calling test goes on with an
        // unfinished request.
        ASSERT_TRUE(r.isDone()) << r.url();
    }
    fs::path dir;
    std::unique_ptr<HttpsServer> server;
};

TEST_F(HttpTest, DownloadsTheBodyOverVerifiedTls) {
    server->Route("/GameStates/a.dat", {200, std::string(70000, 'x')});
    auto r = HttpRequest::Get(server->origin() + "/GameStates/a.dat", Trusting());
    Finish(*r);
    EXPECT_EQ(r->error(), "");
    EXPECT_TRUE(r->succeeded());
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->bytes(), std::string(70000, 'x'));
    EXPECT_EQ(r->progress(), 1.f);
}

TEST_F(HttpTest, HeadOnlyAsksWhetherTheAddressExists) {
    server->Route("/a.dat", {200, "body"});
    HttpOptions o = Trusting();
    o.headOnly = true;
    auto found = HttpRequest::Get(server->origin() + "/a.dat", o);
    auto missing = HttpRequest::Get(server->origin() + "/b.dat", o);
    Finish(*found);
    Finish(*missing);
    EXPECT_TRUE(found->succeeded());
    EXPECT_EQ(found->bytes(), "");
    EXPECT_FALSE(missing->succeeded());
    EXPECT_EQ(missing->status(), 404);
    auto seen = server->Requests();  // the two ran at once
    // Either request may reach the server first, so the record is sorted before comparing.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"HEAD /a.dat", "HEAD /b.dat"}));
}

TEST_F(HttpTest, FailuresCarryNoBytes) {
    struct Case {
        const char* name;
        HttpsServer::Response response;
        std::size_t cap;
        const char* errorPart;
    };
    // The third row sends 2000 of 4000 bytes under a cap of 1 MiB, so the cap cannot be the cause.
    // The last row has 5000 bytes against a cap of 4096. In each row the partial or error body
    // must not show up in bytes().
    const Case cases[] = {
        {"not found", {404, "missing"}, 1024, "404"},
        {"server error", {500, "oops"}, 1024, "500"},
        {"cut off half way", {200, std::string(4000, 'y'), 2000}, 1 << 20, ""},
        {"over the cap", {200, std::string(5000, 'z')}, 4096, "larger than 4096"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->Route("/f.dat", c.response);
        HttpOptions o = Trusting();
        o.maxBytes = c.cap;
        auto r = HttpRequest::Get(server->origin() + "/f.dat", o);
        Finish(*r);
        EXPECT_FALSE(r->succeeded());
        EXPECT_NE(r->error(), "");
        EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
        EXPECT_EQ(r->bytes(), "");
    }
}

TEST_F(HttpTest, AnUntrustedCertificateFails) {
    server->Route("/a.dat", {200, "secret"});
    // Only the system's store: the test certificate is in none of it.
    auto r = HttpRequest::Get(server->origin() + "/a.dat");
    Finish(*r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_EQ(r->bytes(), "");
    // Trusting another server's certificate does not help either.
    HttpsServer other((dir / "other.pem").string());
    HttpOptions o;
    o.extraCaFile = other.certFile();
    auto r2 = HttpRequest::Get(server->origin() + "/a.dat", o);
    Finish(*r2);
    EXPECT_FALSE(r2->succeeded());
    // Both attempts ended in the TLS handshake, before a request was sent, so the server has none
    // on record.
    EXPECT_TRUE(server->Requests().empty());
}

// The certificate itself is trusted here, so an unknown issuer cannot be the reason for the
// failure.
TEST_F(HttpTest, TheHostNameIsChecked) {
    server->Route("/a.dat", {200, "x"});
    // The certificate names localhost and 127.0.0.1, not this address of the same machine.
    auto r = HttpRequest::Get("https://127.0.0.2:" + std::to_string(server->port()) + "/a.dat", Trusting());
    Finish(*r);
    EXPECT_FALSE(r->succeeded());
}

TEST_F(HttpTest, OnlyHttpsIsSpoken) {
    // Same server and port as elsewhere, but with the plain http scheme.
    auto r = HttpRequest::Get("http://localhost:" + std::to_string(server->port()) + "/a.dat", Trusting());
    Finish(*r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HttpTest, AMissingCaFileFailsWithoutARequest) {
    HttpOptions o;
    o.extraCaFile = (dir / "none.pem").string();
    auto r = HttpRequest::Get(server->origin() + "/a.dat", o);
    Finish(*r);
    // The error names the file, so a wrong path can be told from a connection problem.
    EXPECT_NE(r->error().find("none.pem"), std::string::npos) << r->error();
    EXPECT_TRUE(server->Requests().empty());
}

TEST_F(HttpTest, AbortEndsARunningDownload) {
    // The server stalls for 5 s midway through the body, which leaves a window in which the
    // request is surely unfinished.
    HttpsServer::Response slow{200, std::string(100000, 's')};
    slow.stallMidway = std::chrono::milliseconds(5000);
    server->Route("/slow.dat", slow);
    auto r = HttpRequest::Get(server->origin() + "/slow.dat", Trusting());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until a quarter of the body has arrived, so the abort hits a transfer in progress and
    // not one still connecting.
    while (r->progress() < 0.25f && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(r->isDone());
    EXPECT_GT(r->progress(), 0.f);
    EXPECT_LT(r->progress(), 1.f);
    const auto before = std::chrono::steady_clock::now();
    r->Abort();
    Finish(*r);
    // Less than the 5 s stall, so Abort must interrupt the transfer instead of waiting for the
    // server.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_EQ(r->error(), "aborted");
    EXPECT_EQ(r->bytes(), "");
}

TEST_F(HttpTest, DestroyingARequestStopsIt) {
    HttpsServer::Response slow{200, std::string(100000, 's')};
    slow.stallMidway = std::chrono::milliseconds(5000);
    server->Route("/slow.dat", slow);
    auto r = HttpRequest::Get(server->origin() + "/slow.dat", Trusting());
    // Gives the worker time to get going before the request is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    r.reset();  // joins the worker
    // The join would last about as long as the 5 s stall if the destructor did not stop the
    // transfer first.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
}

}  // namespace
}  // namespace engine
