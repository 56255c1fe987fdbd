#pragma once

#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace okey::ui {

// Every layout file of a ui/ folder read and parsed on threads of their own, begun as early as
// the program likes: parsing is most of a layout's load, and the files do not depend on one
// another until they are built.
class ParsedLayoutFiles {
  public:
    explicit ParsedLayoutFiles(const std::filesystem::path& uiDir);
    ~ParsedLayoutFiles();
    ParsedLayoutFiles(const ParsedLayoutFiles&) = delete;
    ParsedLayoutFiles& operator=(const ParsedLayoutFiles&) = delete;

    // The document of the file at `path` (as lexically_normal() writes it), waited for; what its
    // parse threw is thrown here. Nothing when the file was not parsed ahead.
    std::optional<YAML::Node> take(const std::string& path);

  private:
    std::map<std::string, std::future<YAML::Node>> m_documents;
    std::vector<std::thread> m_threads;
};

}  // namespace okey::ui
