#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/scene/scene.h"
#include "ui/layout_loader.h"

namespace okey::ui::testing {

// A throw-away asset folder (ui/ and art/) for layouts written by the test itself.
class LayoutFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Unique per test and per process: builds may run the same test side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised tests have slashes in their names, as in Table/LayoutErrors, which would
        // turn into nested folders.
        std::replace(name.begin(), name.end(), '/', '_');
        m_dir = std::filesystem::temp_directory_path() /
                ("okey_layout_" + std::to_string(getpid()) + "_" + name);
        // A run that died before TearDown may have left a folder of this name.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir / "ui");
        std::filesystem::create_directories(m_dir / "art");
        art("art/tile");
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void file(const std::string& relative, const std::string& text) {
        const auto path = m_dir / "ui" / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void art(const std::string& key) {
        std::ofstream(m_dir / (key + ".svg")) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    }
    // `ahead`: with the folder's files parsed ahead, as the client starts.
    Layout load(const std::string& top = "main.yaml", bool ahead = false) {
        return Layout::load(m_scene, top,
                            {.assetDir = m_dir,
                             .checkArt = true,
                             .parsedAhead = ahead ? parseLayoutFilesAhead(m_dir) : nullptr});
    }
    Node& node(const std::string& path) {
        Node* n = m_scene.root().findPath(path);
        if (!n) throw std::runtime_error("no node " + path);
        return *n;
    }
    std::filesystem::path dir() const { return m_dir; }

    Scene m_scene;

  private:
    std::filesystem::path m_dir;
};

}  // namespace okey::ui::testing
