// A content pack generated once into a temporary folder for a whole test suite.
#pragma once

#include "TestSupport.h"
#include "writers/ContentPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class GeneratedPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new TestSupport::TempDir;
        report = new Content::PackReport(Content::GenerateContentPack(dir->Path() / "Data"));
    }
    static void TearDownTestSuite()
    {
        delete report;
        delete dir;
        report = nullptr;
        dir = nullptr;
    }

    static std::filesystem::path DataPath(const std::string& relative) { return dir->Path() / "Data" / relative; }

    static inline TestSupport::TempDir* dir = nullptr;
    static inline Content::PackReport* report = nullptr;
};
