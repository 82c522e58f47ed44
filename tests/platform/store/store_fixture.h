/*
 * Gives tests a temporary folder of their own and a list of captured log lines. Staged saves and
 * the log sink live outside the fixture, so both are reset around each test, while the helpers
 * turn short names into paths inside the folder.
 */
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/save_commit.h"

namespace engine::testing {

// A fresh folder per test and the log lines written during it.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tm-store-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so the path is copied to dir_ only
        // afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        SaveCommit::Discard();
        oldSink_ = SetLogSink([this](LogLevel, const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        SaveCommit::Discard();
        // The sink's lambda holds this, so it has to be replaced before the fixture is destroyed.
        SetLogSink(oldSink_);
        std::filesystem::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return JoinPath(dir_, name); }
    // Reads and writes as between two frames: what was staged is committed first.
    std::string Read(const std::string& name) const {
        SaveCommit::Commit();
        return ReadFile(Path(name)).value_or("<missing>");
    }
    void Write(const std::string& name, const std::string& bytes) {
        SaveCommit::Commit();
        ASSERT_TRUE(WriteFileAtomic(Path(name), bytes));
    }
    // Unlike Read and Write, this commits nothing first. The names are sorted because directory
    // iteration has no fixed order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string dir_;
    std::vector<std::string> logs_;
    LogSink oldSink_;
};

}  // namespace engine::testing
