/*
 * Calls ensureLocalCertificates on an empty folder with a time given as an argument, so years pass
 * without waiting, then lets OpenSSL judge the PEM files it leaves. The read helpers load those
 * files, verify checks a chain for one host at one moment, and forgedFor signs further
 * certificates with the CA's key to see which names that CA can vouch for. Renewal is seen by
 * comparing file contents before and after a later call on the same folder.
 */
#include "server/tls/certificates.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

// The server's own CA and certificate: renewed before they end, and a CA that vouches for the
// local names only, so its key (a file in the data folder) cannot impersonate another site.
namespace okey::server {
namespace {

constexpr std::time_t kDay = 24 * 3600;

struct X509Free {
    void operator()(X509* p) const { X509_free(p); }
};
struct KeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
using CertPtr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// Null when the file can't be opened or holds no readable certificate, so callers assert on the
// result before using it. The caller owns the certificate; the file is closed here either way.
CertPtr readCert(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return nullptr;
    CertPtr cert(PEM_read_X509(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return cert;
}

KeyPtr readKey(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return nullptr;
    // No passphrase is supplied, so this expects a key stored unencrypted; for an encrypted one
    // OpenSSL's default is to ask at the terminal.
    KeyPtr key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr));
    std::fclose(f);
    return key;
}

// A file that can't be opened reads as an empty string.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The verification a client makes of `cert` for `host` with `ca` as its only trust, at `when`;
// X509_V_OK when it passes.
int verify(X509* cert, X509* ca, const std::string& host, std::time_t when) {
    X509_STORE* store = X509_STORE_new();
    // The store takes its own reference, so the caller's pointer still owns the CA afterwards.
    X509_STORE_add_cert(store, ca);
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    X509_STORE_CTX_init(ctx, store, cert, nullptr);
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
    // Without a host set, only the chain would be checked and a certificate for another name would
    // pass. Length 0 means the string ends at its null.
    X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    // Replaces the current time in the validity check, which lets a test ask about a day years
    // ahead.
    X509_VERIFY_PARAM_set_time(param, when);
    const int ok = X509_verify_cert(ctx);
    // The error lives in the context, so it is read before the context is freed.
    const int error = ok == 1 ? X509_V_OK : X509_STORE_CTX_get_error(ctx);
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    return error;
}

// A certificate for `name` (a DNS name) signed with the CA's key, as a thief of the key would
// make one.
CertPtr forgedFor(const char* name, X509* ca, EVP_PKEY* caKey, std::time_t now) {
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    // Version numbers count from zero: 2 means X.509 v3, the version that allows extensions such
    // as the alternative name below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
    // Valid from an hour before `now` until 30 days after it, so a check made at `now` never fails
    // on dates.
    X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, -3600, &now);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), 30, 0, &now);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    // The issuer must equal the CA's subject, or OpenSSL finds no chain to the CA.
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, ca, cert.get(), nullptr, nullptr, 0);
    const std::string san = std::string("DNS:") + name;
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, san.c_str());
    X509_add_ext(cert.get(), ext, -1);
    // X509_add_ext stored a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
    // Signing comes last because the signature covers every field set above.
    X509_sign(cert.get(), caKey, EVP_sha256());
    return cert;
}

// Both tests use the same path within a process, so the folder is emptied before and after each.
// The process id keeps test runs going on at the same time apart.
class Certificates : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    const std::filesystem::path m_dir = std::filesystem::path(testing::TempDir()) /
                                        ("okey-certificates-" + std::to_string(::getpid()));
};

TEST_F(Certificates, TheCaVouchesForTheLocalNamesOnly) {
    const std::time_t now = std::time(nullptr);
    const auto paths = ensureLocalCertificates(m_dir, now);
    auto ca = readCert(paths.caCert);
    auto server = readCert(paths.serverCert);
    ASSERT_TRUE(ca && server);
    EXPECT_EQ(verify(server.get(), ca.get(), "localhost", now), X509_V_OK);
    auto caKey = readKey(m_dir / "ca-key.pem");
    ASSERT_TRUE(caKey);
    // This passing control shows that the refusals below come from the name, not from a badly
    // built certificate.
    EXPECT_EQ(verify(forgedFor("localhost", ca.get(), caKey.get(), now).get(), ca.get(),
                     "localhost", now),
              X509_V_OK)
        << "the forgery itself is well made";
    // Each certificate does match the host asked for, so the expected error is the CA's own limit
    // on names and not a host mismatch. "localhost.example" shows that merely beginning with the
    // local name is not enough.
    for (const char* elsewhere : {"bank.example", "localhost.example", "example.com"}) {
        EXPECT_EQ(verify(forgedFor(elsewhere, ca.get(), caKey.get(), now).get(), ca.get(),
                         elsewhere, now),
                  X509_V_ERR_PERMITTED_VIOLATION)
            << elsewhere;
    }
}

TEST_F(Certificates, TheServersCertificateIsRenewedAtAStartWithinThirtyDaysOfItsEnd) {
    const std::time_t now = std::time(nullptr);
    const auto paths = ensureLocalCertificates(m_dir, now);
    const std::string ca = contents(paths.caCert);
    const std::string first = contents(paths.serverCert);

    ensureLocalCertificates(m_dir, now + 794 * kDay);  // 31 days before its end
    EXPECT_EQ(contents(paths.serverCert), first) << "a month left: kept";

    // The end is day 825 (794 + 31), so day 800 leaves 25 days, inside the thirty.
    const std::time_t late = now + 800 * kDay;
    ensureLocalCertificates(m_dir, late);
    EXPECT_NE(contents(paths.serverCert), first) << "renewed";
    EXPECT_EQ(contents(paths.caCert), ca) << "by the same CA: the client's CA file holds";
    auto server = readCert(paths.serverCert);
    ASSERT_TRUE(server);
    // Day 1500 counted from the first start, well past the first certificate's end at day 825, so
    // only a renewed one can pass.
    EXPECT_EQ(verify(server.get(), readCert(paths.caCert).get(), "localhost", late + 700 * kDay),
              X509_V_OK);
    EXPECT_EQ(X509_check_private_key(server.get(), readKey(paths.serverKey).get()), 1)
        << "with its new key";

    // The CA itself ends after ten years: then both are made anew.
    const std::time_t decade = now + 3640 * kDay;
    // Day 3640 is ten days short of ten 365-day years, so the CA is replaced before it runs out.
    // The server certificate must then chain to the new CA, which the last check confirms.
    ensureLocalCertificates(m_dir, decade);
    EXPECT_NE(contents(paths.caCert), ca);
    EXPECT_EQ(
        verify(readCert(paths.serverCert).get(), readCert(paths.caCert).get(), "localhost", decade),
        X509_V_OK);
}

}  // namespace
}  // namespace okey::server
