#include "ui/src/parsed_layout_files.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

#include "ui/layout_loader.h"

namespace fs = std::filesystem;

namespace okey::ui {

namespace {

// Two threads share the files, largest first. The parse allocates a great deal, and more threads
// only wait on one another in malloc (the program keeps to two arenas) and slow the start.
constexpr int kThreads = 2;

}  // namespace

ParsedLayoutFiles::ParsedLayoutFiles(const fs::path& uiDir) {
    std::error_code ec;
    std::vector<std::pair<std::uintmax_t, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(uiDir, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".yaml") continue;
        files.emplace_back(entry.file_size(ec), entry.path().lexically_normal().string());
    }
    std::sort(files.begin(), files.end(), std::greater<>());
    using Job = std::pair<std::string, std::promise<YAML::Node>>;
    auto jobs = std::make_shared<std::vector<Job>>();
    for (auto& [size, path] : files) {
        jobs->emplace_back(path, std::promise<YAML::Node>());
        m_documents.emplace(path, jobs->back().second.get_future());
    }
    auto next = std::make_shared<std::atomic<size_t>>(0);
    for (int i = 0; i < kThreads && i < static_cast<int>(files.size()); ++i)
        m_threads.emplace_back([jobs, next] {
            for (size_t at = (*next)++; at < jobs->size(); at = (*next)++) {
                auto& [path, promise] = (*jobs)[at];
                try {
                    promise.set_value(YAML::LoadFile(path));
                } catch (...) {
                    promise.set_exception(std::current_exception());
                }
            }
        });
}

// A load that stopped at a mistake leaves files untaken: their threads finish first.
ParsedLayoutFiles::~ParsedLayoutFiles() {
    for (std::thread& t : m_threads) t.join();
}

std::optional<YAML::Node> ParsedLayoutFiles::take(const std::string& path) {
    auto it = m_documents.find(path);
    if (it == m_documents.end()) return std::nullopt;
    std::future<YAML::Node> document = std::move(it->second);
    m_documents.erase(it);
    return document.get();
}

std::shared_ptr<ParsedLayoutFiles> parseLayoutFilesAhead(const fs::path& assetDir) {
    return std::make_shared<ParsedLayoutFiles>(assetDir / "ui");
}

}  // namespace okey::ui
