// A content pack generated once per test process into a temporary folder and shared by
// every suite that reads it (generating takes seconds).
#pragma once

#include "TestSupport.h"
#include "writers/ContentPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct GeneratedPack {
    TestSupport::TempDir folder;
    Content::PackReport report = Content::GenerateContentPack(folder.Path() / "Data");
    std::filesystem::path Data() const { return folder.Path() / "Data"; }
};

inline const GeneratedPack& SharedGeneratedPack()
{
    static const GeneratedPack pack;
    return pack;
}

class GeneratedPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = &SharedGeneratedPack().folder;
        report = &SharedGeneratedPack().report;
    }

    static std::filesystem::path DataPath(const std::string& relative) { return dir->Path() / "Data" / relative; }

    static inline const TestSupport::TempDir* dir = nullptr;
    static inline const Content::PackReport* report = nullptr;
};
