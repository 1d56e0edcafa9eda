/*
 * Serves one page over HTTPS from inside the test process and loads it with URLLoader, to see how
 * the certificate check ends a load. The fixture writes a fresh certificate to disk, starts a
 * server on it and runs the loop on the real clock. fetch reduces a load to its closing event and
 * body, so the tests compare plain strings. The second test makes the certificate trusted through
 * the http.caFile setting, then asks for the same server under two names.
 */
#include "NetTestServer.h"

#include "platform/events/IOErrorEvent.h"
#include "platform/events/SecurityErrorEvent.h"
#include "platform/net/URLLoader.h"
#include "platform/time/Loop.h"
#include "platform/time/RealClock.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace platform;

// A self-signed certificate for the address 127.0.0.1 only, and its key, in a temporary folder.
class SelfSignedCertificate {
public:
    SelfSignedCertificate() {
        // mkdtemp overwrites the X characters in place, so the pattern has to be a writable string
        // of our own.
        std::string pattern = (std::filesystem::temp_directory_path() / "doz-tls-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The version field counts from zero: 2 means X.509 v3, the version that may carry
        // extensions.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Starting an hour back keeps the certificate valid even if it is used in the second it is
        // made.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The name is an IP entry, not a DNS one, because a client that connects to an address
        // looks for it among the IP entries.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        // X509_add_ext stores a copy, so this one is still ours to free.
        X509_EXTENSION_free(san);
        // The signature covers the fields and the extension, so signing comes after they are set.
        X509_sign(cert, key, EVP_sha256());

        FILE* c = std::fopen(certPath().c_str(), "w");
        PEM_write_X509(c, cert);
        std::fclose(c);
        FILE* k = std::fopen(keyPath().c_str(), "w");
        PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(k);
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    ~SelfSignedCertificate() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    std::string certPath() const { return (folder_ / "cert.pem").string(); }
    std::string keyPath() const { return (folder_ / "key.pem").string(); }

private:
    std::filesystem::path folder_;
};

struct Tls : testing::Test {
    // Declared before the server, whose constructor reads both files; members are built in this
    // order and destroyed in reverse.
    SelfSignedCertificate certificate;
    Loop loop{std::make_shared<RealClock>()};
    nettest::LoopbackServer server{
        std::make_unique<httplib::SSLServer>(certificate.certPath().c_str(), certificate.keyPath().c_str())};

    void SetUp() override {
        loop.makeCurrent();
        server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("secure page", "text/plain");
        });
    }

    // The event that ended the load, and the body.
    std::pair<std::string, std::string> fetch(const std::string& host) {
        URLLoader loader;
        std::string ended;
        for (const char* type : {Event::COMPLETE, IOErrorEvent::IO_ERROR, SecurityErrorEvent::SECURITY_ERROR}) {
            loader.addEventListener(type, [&ended](Event& e) {
                ended = e.type();
                // An error gives its type and number, as in "securityError:2048"; a finished load
                // gives plain "complete".
                if (auto* err = dynamic_cast<ErrorEvent*>(&e)) {
                    // Two appends: GCC 12 at -O3 misreads a literal plus a temporary as an overlapping copy.
                    ended += ':';
                    ended += std::to_string(err->errorID);
                }
            });
        }
        loader.load(URLRequest(server.url("/page", host, "https")));
        EXPECT_TRUE(loop.runUntil([&] { return !ended.empty(); }, 8000));
        return {ended, loader.data()};
    }
};

TEST_F(Tls, AnUntrustedCertificateIsASecurityError) {
    auto [ended, body] = fetch("127.0.0.1");
    EXPECT_EQ(ended, "securityError:2048");
    EXPECT_TRUE(body.empty());
}

TEST_F(Tls, ATrustedCertificateWorksOnlyForItsOwnHost) {
    nettest::SettingScope trust("http.caFile", certificate.certPath());
    EXPECT_EQ(fetch("127.0.0.1"), std::make_pair(std::string("complete"), std::string("secure page")));
    // The same server under a name the certificate does not carry.
    EXPECT_EQ(fetch("localhost").first, "securityError:2048");
}

} // namespace
