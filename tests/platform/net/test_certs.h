#pragma once

#include <string>
#include <vector>

namespace okey::test {

struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;
};

// A certificate authority made up for one test run, so the tests trust exactly what they mean
// to and nothing on the machine.
class TestAuthority {
  public:
    explicit TestAuthority(const std::string& name);

    const std::string& certificatePem() const { return m_ca.certificatePem; }
    // A server certificate for the given subject alternative names ("DNS:localhost",
    // "IP:127.0.0.1"), signed by this authority.
    TestCertificate issueServerCertificate(const std::vector<std::string>& names) const;

  private:
    TestCertificate m_ca;
};

// A file with the given contents in the temporary folder, removed again on destruction.
class TempFile {
  public:
    explicit TempFile(const std::string& contents);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return m_path; }

  private:
    std::string m_path;
};

}  // namespace okey::test
