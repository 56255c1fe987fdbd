/*
 * Each test builds a small page folder on disk, asks serveWebFile for request targets in it, and
 * checks the body, content type and headers that come back, or that nothing does. The fixture
 * makes the folder afresh before a test and removes it afterwards, so tests share no files. Every
 * file holds its own short text, so a body shows which file was read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "server/web/static_files.h"

namespace okey::server {
namespace {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next step reads it.
    std::ofstream(file, std::ios::binary) << text;
}

// A page folder beside a secret the page must never give away.
class WebFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_base = fs::temp_directory_path() / ("okey-web-files-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left; remove_all
        // deletes symlinks themselves and does not follow them, so the link back to m_base causes
        // no loop.
        fs::remove_all(m_base);
        m_root = m_base / "web";
        write(m_root / "index.html", "<!doctype html>");
        write(m_root / "okey.js", "js");
        // Plain text instead of real gzip data: the tests only need it to differ from okey.js.
        write(m_root / "okey.js.gz", "packed js");
        write(m_root / "okey.wasm", "wasm");
        write(m_root / "okey.data", "data");
        write(m_root / "art" / "tile.svg", "<svg/>");
        write(m_root / ".hidden.txt", "hidden");
        write(m_root / "notes.md", "notes");
        write(m_base / "secret.txt", "secret");
        // Both links lead out of the page folder by paths without any dots, so a check of the
        // target's text alone would let them through.
        fs::create_symlink(m_base / "secret.txt", m_root / "link.txt");
        fs::create_directory_symlink(m_base, m_root / "up");
    }
    void TearDown() override { fs::remove_all(m_base); }

    fs::path m_base;
    fs::path m_root;
};

TEST_F(WebFilesTest, ServesThePageFilesWithTheirTypes) {
    // A query or fragment must not change the file chosen: "/index.html?v=2" gives the same body
    // and type as "/".
    const struct {
        const char* target;
        const char* body;
        const char* type;
    } cases[] = {
        {"/", "<!doctype html>", "text/html; charset=utf-8"},
        {"/index.html?v=2", "<!doctype html>", "text/html; charset=utf-8"},
        {"/okey.js", "js", "text/javascript; charset=utf-8"},
        {"/okey.wasm#x", "wasm", "application/wasm"},
        {"/okey.data", "data", "application/octet-stream"},
        {"/art/tile.svg", "<svg/>", "image/svg+xml"},
    };
    for (const auto& c : cases) {
        const auto file = serveWebFile(c.target, m_root, false);
        ASSERT_TRUE(file) << c.target;
        EXPECT_EQ(file->body, c.body) << c.target;
        EXPECT_EQ(file->contentType, c.type) << c.target;
    }
}

TEST_F(WebFilesTest, RefusesEveryPathOutsideTheFolderOrNotPlain) {
    // Some of these name real files inside the folder: "/art/../index.html" resolves to the index,
    // and "/okey.js.gz" exists but may not be asked for by name. "/%2e%2e/secret.txt" becomes
    // "/../secret.txt" once decoded.
    for (const char* target :
         {"/../secret.txt", "/art/../index.html", "/%2e%2e/secret.txt", "//secret.txt",
          "/./index.html", "/art/", "/art", "/.hidden.txt", "/link.txt", "/up/secret.txt",
          "/notes.md", "/missing.js", "", "index.html", "/a\\b.js", "/okey.js.gz", "/okey js"}) {
        EXPECT_FALSE(serveWebFile(target, m_root, true)) << target;
    }
    EXPECT_FALSE(serveWebFile("/", "", false)) << "no folder: nothing served";
}

TEST_F(WebFilesTest, SendsTheGzipTwinOnlyToWhoAcceptsIt) {
    const auto packed = serveWebFile("/okey.js", m_root, true);
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->body, "packed js");
    // The type stays that of the script, since gzip is only its encoding.
    EXPECT_EQ(packed->contentType, "text/javascript; charset=utf-8");
    // Stays false if the header is missing as well as if it has another value.
    bool encoded = false;
    for (const auto& [name, value] : packed->headers)
        if (name == "Content-Encoding") encoded = value == "gzip";
    EXPECT_TRUE(encoded);

    const auto plain = serveWebFile("/okey.js", m_root, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->body, "js");
    for (const auto& [name, value] : plain->headers) EXPECT_NE(name, "Content-Encoding");
}

TEST_F(WebFilesTest, ThePageRunsOnlyItsOwnScript) {
    const auto page = serveWebFile("/", m_root, false);
    ASSERT_TRUE(page);
    std::string policy;
    for (const auto& [name, value] : page->headers)
        if (name == "Content-Security-Policy") policy = value;
    // The semicolon is part of the match, so a further source added to the list would fail here.
    EXPECT_NE(policy.find("script-src 'self' 'wasm-unsafe-eval';"), std::string::npos);
    EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
    // An empty policy would pass this check alone; the two finds above rule that out.
    EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos);
}

}  // namespace
}  // namespace okey::server
