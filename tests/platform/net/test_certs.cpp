/*
 * Makes throwaway certificates with OpenSSL, so that TLS tests need no files prepared in advance.
 * An authority creates a self-signed CA and keeps it as PEM text; each server certificate is
 * issued by parsing that text back, building a certificate around a fresh key and signing it with
 * the CA key. Failures throw, which stops a test's set-up before it can run with half a
 * certificate. A temporary file serves code that wants a path instead of text.
 */
#include "test_certs.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace okey::test {

namespace {

// Turns an OpenSSL free function into a deleter type without state, so the unique_ptr aliases
// below need no function pointer at run time.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Takes the object as void* so that one function serves keys and certificates; the callers pass
// captureless lambdas that cast it back.
std::string toPem(int (*write)(BIO*, void*), void* object) {
    Bio bio(BIO_new(BIO_s_mem()));
    check(bio && write(bio.get(), object) == 1, "writing PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own memory, so the text is copied before the BIO is freed.
    return std::string(data, static_cast<std::size_t>(size));
}

std::string pemOfKey(EVP_PKEY* key) {
    return toPem(
        [](BIO* bio, void* k) {
            // Without a cipher or a passphrase, the key is written unencrypted and can be loaded
            // without a prompt.
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(k), nullptr, nullptr, 0,
                                            nullptr, nullptr);
        },
        key);
}

std::string pemOfCertificate(X509* certificate) {
    return toPem([](BIO* bio, void* c) { return PEM_write_bio_X509(bio, static_cast<X509*>(c)); },
                 certificate);
}

Bio readOnly(const std::string& pem) {
    // The BIO reads straight from the string without copying it, so the string must outlive the
    // BIO.
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    check(bio != nullptr, "reading PEM");
    return bio;
}

void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    // The context names both certificates because values such as "hash" and "keyid" are computed
    // from their keys.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "making an extension");
    // Adds a copy at the end of the list, so the extension made here still has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A one-day certificate for `subjectKey`, named `commonName`; self-signed when issuer is null.
Certificate makeCertificate(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuer) {
    static long serial = 1;
    Certificate certificate(X509_new());
    check(certificate != nullptr, "allocating");
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), serial++);
    // Starting an hour in the past tolerates a clock that is slightly behind.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    X509_set_pubkey(certificate.get(), subjectKey);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    // With no issuer the certificate signs itself, so its own subject, set just above, also
    // becomes the issuer name.
    X509* signer = issuer ? issuer : certificate.get();
    X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Hashes the public key, so the key must be set by now. The CA needs this identifier too,
    // since the certificates it issues refer to it.
    addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    // Returned unsigned: the caller adds any further extensions first and then calls sign(), as
    // the signature covers them.
    return certificate;
}

void sign(X509* certificate, EVP_PKEY* key) {
    check(X509_sign(certificate, key, EVP_sha256()) > 0, "signing");
}

}  // namespace

TestAuthority::TestAuthority(const std::string& name) {
    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "making a key");
    Certificate certificate = makeCertificate(key.get(), name, nullptr);
    sign(certificate.get(), key.get());
    m_ca = {pemOfCertificate(certificate.get()), pemOfKey(key.get())};
}

TestCertificate TestAuthority::issueServerCertificate(const std::vector<std::string>& names) const {
    Bio caCertificateBio = readOnly(m_ca.certificatePem);
    Certificate ca(PEM_read_bio_X509(caCertificateBio.get(), nullptr, nullptr, nullptr));
    Bio caKeyBio = readOnly(m_ca.privateKeyPem);
    Key caKey(PEM_read_bio_PrivateKey(caKeyBio.get(), nullptr, nullptr, nullptr));
    check(ca && caKey, "reading the authority");

    Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "making a key");
    Certificate certificate = makeCertificate(key.get(), "test server", ca.get());
    std::string alternativeNames;
    for (const std::string& n : names)
        alternativeNames += (alternativeNames.empty() ? "" : ",") + n;
    addExtension(certificate.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(certificate.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Copies the key identifier from the CA certificate, linking the two for chain building.
    addExtension(certificate.get(), ca.get(), NID_authority_key_identifier, "keyid");
    if (!alternativeNames.empty()) {
        addExtension(certificate.get(), ca.get(), NID_subject_alt_name, alternativeNames);
    }
    sign(certificate.get(), caKey.get());
    return {pemOfCertificate(certificate.get()), pemOfKey(key.get())};
}

TempFile::TempFile(const std::string& contents) {
    std::string pattern = (std::filesystem::temp_directory_path() / "okey-test-XXXXXX").string();
    // mkstemp writes the chosen name over the X's and creates the file in one step, so parallel
    // test runs cannot pick the same path.
    const int fd = mkstemp(pattern.data());
    check(fd >= 0, "making a temporary file");
    ::close(fd);
    m_path = pattern;
    // The unnamed stream is flushed and closed at the end of this statement, so the contents can
    // be read as soon as the constructor returns.
    std::ofstream(m_path, std::ios::binary) << contents;
}

TempFile::~TempFile() {
    std::remove(m_path.c_str());
}

}  // namespace okey::test
