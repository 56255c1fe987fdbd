/*
 * Keeps a local certificate authority and a localhost server certificate in the data directory,
 * reusing what is on disk while it still holds good. ensureLocalCertificates reads the CA first
 * and the server's pair second, because a new CA always means a new server certificate. Whatever
 * fails its tests is generated, signed and written over the old files. OpenSSL objects and open
 * files are held by owning pointers, so a failed step that throws through check still releases
 * them.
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
// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets null when fopen
// failed.
struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using FilePtr = std::unique_ptr<FILE, FileClose>;

// A certificate is made anew when it would end within this many days.
constexpr long kRenewWithinDays = 30;
constexpr long kCaDays = 3650;
// With the 30-day margin, a server certificate is replaced from day 795 on, and a CA from day
// 3620.
constexpr long kServerDays = 825;
// The only names the CA's key may vouch for, so a copy of it cannot mint a certificate for
// any other site.
constexpr const char* kPermittedNames =
    "critical,permitted;DNS:localhost,permitted;IP:127.0.0.1/255.255.255.255,"
    "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff";

void check(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(std::string("certificate generation failed: ") + step);
}

KeyPtr newKey() {
    KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "EC key");
    return key;
}

// The context lets OpenSSL work out values such as "hash" from the subject's key and "keyid" from
// the issuer. The subject's public key must therefore be set before this is called.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension made here must still be freed.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

CertPtr newCertificate(EVP_PKEY* key, const char* commonName, long days, std::time_t now) {
    CertPtr cert(X509_new());
    check(cert != nullptr, "X509_new");
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the serial positive and within 16 bytes: a first byte of 0xff
    // becomes 0x7f.
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    // Valid from an hour before `now`, so a clock running slightly behind does not reject a new
    // certificate.
    check(X509_time_adj_ex(X509_getm_notBefore(cert.get()), 0, -3600, &now) != nullptr,
          "not before");
    check(X509_time_adj_ex(X509_getm_notAfter(cert.get()), static_cast<int>(days), 0, &now) !=
              nullptr,
          "not after");
    X509_set_pubkey(cert.get(), key);
    // This name belongs to the certificate: the entries are added in place, and it must not be
    // freed.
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
    // The mode given to open counts only when the file is created; this also narrows a key file
    // that already existed.
    if (secret) ::fchmod(fd, 0600);
    FilePtr file(::fdopen(fd, "w"));
    check(file != nullptr, "fdopen");
    return file;
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    auto file = openForWrite(path, true);
    // No cipher or passphrase is given, so the key is stored in plain PEM and the file mode alone
    // limits who can read it.
    check(PEM_write_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "write key");
}

void writeCerts(const std::filesystem::path& path, std::initializer_list<X509*> certs) {
    auto file = openForWrite(path, false);
    for (X509* cert : certs) check(PEM_write_X509(file.get(), cert) == 1, "write certificate");
}

// Returns null both for a missing file and for one that does not parse; the caller takes either as
// a reason to make a new certificate.
CertPtr readCertificate(const std::filesystem::path& path) {
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file) return nullptr;
    return CertPtr(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
}

KeyPtr readKey(const std::filesystem::path& path) {
    FilePtr file(std::fopen(path.c_str(), "r"));
    if (!file) return nullptr;
    return KeyPtr(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
}

// Whether the certificate is still good `kRenewWithinDays` after `now`.
bool lastsAMonth(X509* cert, std::time_t now) {
    std::time_t then = now + kRenewWithinDays * 24 * 3600;
    // X509_cmp_time returns 0 on error, so an unreadable end date counts as not lasting and leads
    // to renewal.
    return X509_cmp_time(X509_get0_notAfter(cert), &then) > 0;
}

bool hasNameConstraints(X509* cert) {
    // Looks only for the presence of the extension. After a change to kPermittedNames, a CA
    // already on disk still passes and keeps its old list.
    return X509_get_ext_by_NID(cert, NID_name_constraints, -1) >= 0;
}

// Whether `cert` was signed by the key of `caKey` (and so by the CA on file).
bool signedBy(X509* cert, EVP_PKEY* caKey) {
    // Checks the signature alone; dates are left to lastsAMonth.
    return X509_verify(cert, caKey) == 1;
}

// Returns the new key and hands the certificate back through `ca`, replacing what the caller held.
KeyPtr makeCa(const CertificatePaths& paths, const std::filesystem::path& caKeyPath,
              std::time_t now, CertPtr& ca) {
    KeyPtr caKey = newKey();
    ca = newCertificate(caKey.get(), "Okey local CA", kCaDays, now);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    // pathlen:0 lets this CA sign server certificates but no further CA below it.
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    // The server certificate's authority key identifier is copied from this one, so the CA must
    // carry it.
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    addExtension(ca.get(), ca.get(), NID_name_constraints, kPermittedNames);
    // Signing comes last because the signature covers the extensions; one added later would make
    // it invalid.
    check(X509_sign(ca.get(), caKey.get(), EVP_sha256()) > 0, "sign CA");
    writeKey(caKeyPath, caKey.get());
    writeCerts(paths.caCert, {ca.get()});
    return caKey;
}

void makeServerCertificate(const CertificatePaths& paths, X509* ca, EVP_PKEY* caKey,
                           std::time_t now) {
    KeyPtr serverKey = newKey();
    CertPtr server = newCertificate(serverKey.get(), "localhost", kServerDays, now);
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca));
    addExtension(server.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca, NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExtension(server.get(), ca, NID_ext_key_usage, "serverAuth");
    // Clients match the host against these names. Each must also lie within kPermittedNames, or
    // the chain fails the CA's name constraints.
    addExtension(server.get(), ca, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1,IP:::1");
    addExtension(server.get(), ca, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), caKey, EVP_sha256()) > 0, "sign server certificate");
    writeKey(paths.serverKey, serverKey.get());
    // The server's own certificate goes first and its issuer after it, the order in which TLS
    // sends a chain.
    writeCerts(paths.serverCert, {server.get(), ca});
}

}  // namespace

CertificatePaths ensureLocalCertificates(const std::filesystem::path& dataDir, std::time_t now) {
    CertificatePaths paths{dataDir / "ca.pem", dataDir / "server.pem", dataDir / "server-key.pem"};
    const auto caKeyPath = dataDir / "ca-key.pem";
    CertPtr ca = readCertificate(paths.caCert);
    KeyPtr caKey = readKey(caKeyPath);
    // A CA made before it carried name constraints could vouch for any name: it is replaced,
    // and so is one about to end. The client reads the new ca.pem at its next start.
    const bool caGood = ca && caKey && X509_check_private_key(ca.get(), caKey.get()) == 1 &&
                        hasNameConstraints(ca.get()) && lastsAMonth(ca.get(), now);
    // From here on both `ca` and `caKey` are set: either they passed the tests above or makeCa
    // filled them, or it threw.
    if (!caGood) caKey = makeCa(paths, caKeyPath, now, ca);
    // After a new CA the old server pair is not even read, as the new key did not sign it.
    CertPtr server = caGood ? readCertificate(paths.serverCert) : nullptr;
    KeyPtr serverKey = caGood ? readKey(paths.serverKey) : nullptr;
    const bool serverGood = server && serverKey &&
                            X509_check_private_key(server.get(), serverKey.get()) == 1 &&
                            signedBy(server.get(), caKey.get()) && lastsAMonth(server.get(), now);
    if (!serverGood) makeServerCertificate(paths, ca.get(), caKey.get(), now);
    return paths;
}

}  // namespace okey::server
