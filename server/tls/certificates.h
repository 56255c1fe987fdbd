#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace okey::server {

struct CertificatePaths {
    std::filesystem::path caCert;      // handed to clients so they can verify the server
    std::filesystem::path serverCert;  // the server's certificate followed by the CA's
    std::filesystem::path serverKey;
};

// On first start makes a certificate authority, limited by name constraints to localhost,
// 127.0.0.1 and ::1, and a server certificate for those names in the data folder; later starts
// reuse them, and make anew the server certificate (or the CA and both) when it ends within 30
// days of `now`, is not the CA's, or the CA carries no name constraints. Private keys are
// owner-only files.
CertificatePaths ensureLocalCertificates(const std::filesystem::path& dataDir,
                                         std::time_t now = std::time(nullptr));

}  // namespace okey::server
