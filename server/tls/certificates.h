#pragma once

#include <filesystem>
#include <string>

namespace okey::server {

struct CertificatePaths {
    std::filesystem::path caCert;      // handed to clients so they can verify the server
    std::filesystem::path serverCert;  // the server's certificate followed by the CA's
    std::filesystem::path serverKey;
};

// On first start makes a certificate authority and a server certificate for localhost and
// 127.0.0.1 in the data folder; later starts reuse them. Private keys are owner-only files.
CertificatePaths ensureLocalCertificates(const std::filesystem::path& dataDir);

}  // namespace okey::server
