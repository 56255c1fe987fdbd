/*
 * Makes a small local certificate chain with OpenSSL and stores it as PEM files.
 * ensureLocalCertificates() creates a self-signed authority, then a server certificate signed with
 * the authority's key, and writes both with their keys. Each certificate is built in a fixed
 * order: newCertificate() fills the basic fields, the caller sets the issuer and extensions, and
 * signing comes last because the signature covers all of that. A failed check() throws, and the
 * owning pointers release what was made so far.
 */
#include "server/tls/certificates.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace okey::server {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct CertFree {
    void operator()(X509* p) const { X509_free(p); }
};
// unique_ptr skips its deleter for null, so fclose() never gets a null pointer. Closing the stream
// closes its descriptor too.
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using FilePtr = std::unique_ptr<FILE, FileClose>;

void check(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + step);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key");
    return key;
}

// For a self-signed certificate `issuer` and `cert` are the same. The key identifiers are computed
// from these two, so the public key must be set first, and the issuer needs its own subject key
// identifier before the authority one can refer to it.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext() stores a copy, so the local extension is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

CertPtr newCertificate(EVP_PKEY* key, const char* commonName, long days) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "X509_new");
    // Versions count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the encoded serial positive within sixteen bytes: a first byte of
    // 0xff becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Starting an hour in the past lets a client whose clock runs slightly behind accept a new
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Okey local server"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    return cert;
}

FilePtr openForWrite(const std::filesystem::path& path, bool secret) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, secret ? 0600 : 0644);
    check(fd >= 0, "open output file");
    // The mode given to open() counts only when the file is created; this also narrows one that
    // already existed.
    if (secret) ::fchmod(fd, 0600);
    FilePtr file(::fdopen(fd, "w"));
    check(file != nullptr, "fdopen");
    return file;
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    auto file = openForWrite(path, true);
    check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "write key");
}

void writeCerts(const std::filesystem::path& path, std::initializer_list<X509*> certs) {
    auto file = openForWrite(path, false);
    for (X509* cert : certs) check(PEM_write_X509(file.get(), cert) == 1, "write certificate");
}

}  // namespace

CertificatePaths ensureLocalCertificates(const std::filesystem::path& dataDir) {
    CertificatePaths paths{dataDir / "ca.pem", dataDir / "server.pem", dataDir / "server-key.pem"};
    // One missing file renews the whole set, authority included, so clients holding the earlier
    // ca.pem then need the new one.
    if (std::filesystem::exists(paths.caCert) && std::filesystem::exists(paths.serverCert) &&
        std::filesystem::exists(paths.serverKey)) {
        return paths;
    }
    KeyPtr caKey = newKey();
    CertPtr ca = newCertificate(caKey.get(), "Okey local CA", 3650);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    // A path length of 0 lets this authority sign server certificates but no further authorities.
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign CA");

    KeyPtr serverKey = newKey();
    CertPtr server = newCertificate(serverKey.get(), "localhost", 825);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca.get()));
    addExtension(server.get(), ca.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca.get(), NID_key_usage,
                 "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca.get(), NID_ext_key_usage, "serverAuth");
    // Clients match the host against these names, so both ways of reaching the local server are
    // listed.
    addExtension(server.get(), ca.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    addExtension(server.get(), ca.get(), NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), caKey.get(), EVP_sha256()) > 0, "sign server certificate");

    writeKey(dataDir / "ca-key.pem", caKey.get());
    writeKey(paths.serverKey, serverKey.get());
    // The server's own certificate has to come first, as TLS chain loading expects. ca.pem follows
    // last, so a first run that stops before it is repeated in full at the next start.
    writeCerts(paths.serverCert, {server.get(), ca.get()});
    writeCerts(paths.caCert, {ca.get()});
    return paths;
}

}  // namespace okey::server
