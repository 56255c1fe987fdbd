#pragma once

#include <memory>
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

// One authority for a whole suite, trusted through a CA file as the local server's own CA is, and
// the certificate it issued for localhost and 127.0.0.1: a fixture derives from it over the
// fixture it would have derived from.
template <class Fixture>
class WithTestAuthority : public Fixture {
  protected:
    static void SetUpTestSuite() {
        s_authority = std::make_unique<TestAuthority>("Okey test CA");
        s_caFile = std::make_unique<TempFile>(s_authority->certificatePem());
        s_localhost = std::make_unique<TestCertificate>(
            s_authority->issueServerCertificate({"DNS:localhost", "IP:127.0.0.1"}));
    }
    static void TearDownTestSuite() {
        s_localhost.reset();
        s_caFile.reset();
        s_authority.reset();
    }

    static inline std::unique_ptr<TestAuthority> s_authority;
    static inline std::unique_ptr<TempFile> s_caFile;
    static inline std::unique_ptr<TestCertificate> s_localhost;
};

}  // namespace okey::test
