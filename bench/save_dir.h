#pragma once
// A fresh save folder for a benchmark run, removed afterwards.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace bench {

struct SaveDir {
    std::filesystem::path dir;
    explicit SaveDir(const std::string& prefix) {
        dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
    }
    ~SaveDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    SaveDir(const SaveDir&) = delete;
    SaveDir& operator=(const SaveDir&) = delete;
};

}  // namespace bench
