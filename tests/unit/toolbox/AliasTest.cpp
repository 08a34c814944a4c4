/*
 * Checks how ResolveAlias turns an alias record held in a Handle into an FSSpec, against files
 * written to a temporary host folder. AliasRecord lays out the raw bytes, AliasHandle copies them
 * into a Handle for the length of one check, and the fixture's Host and Spec helpers name the same
 * item as a host path and as an FSSpec. The checks cover a successful lookup, records refused by
 * their header fields, and target names that must not lead out of the alias file's folder.
 */
#include "FilesTestSupport.h"

#include "toolbox/Memory.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FilesTest;

namespace {

// A version-2 alias record naming targetName, with the fields the resolver checks.
std::vector<uint8_t> AliasRecord(const std::string& targetName, uint16_t version = 2, uint16_t kind = 0,
                                 size_t size = 150)
{
    // Bytes not written below stay zero. The size must be at least 51 plus the name length,
    // because std::copy does no bounds check: a 63-byte name ends at 114, inside the default 150.
    std::vector<uint8_t> record(size, 0);
    auto put16 = [&](size_t at, uint16_t v) {
        record[at] = uint8_t(v >> 8);
        record[at + 1] = uint8_t(v);
    };
    put16(4, uint16_t(size));
    put16(6, version);
    put16(8, kind);
    record[50] = uint8_t(targetName.size());
    std::copy(targetName.begin(), targetName.end(), record.begin() + 51);
    return record;
}

// Owns the handle and disposes it at scope end, also when an assertion leaves the test early.
// Don't copy an instance, since both copies would dispose the same handle.
struct AliasHandle {
    explicit AliasHandle(const std::vector<uint8_t>& bytes)
    {
        PtrToHand(bytes.data(), &handle, Size(bytes.size()));
    }
    ~AliasHandle() { DisposeHandle(handle); }
    Handle handle = nullptr;
};

class Alias : public FilesFixture {};

}  // namespace

TEST_F(Alias, ResolvesTheTargetNameInTheFolderOfTheAliasFile)
{
    TestSupport::WriteFile(Host("Models/Target.3dmf"), "");
    TestSupport::WriteFile(Host("Models/Alias"), "");
    FSSpec from = Spec(":Models:Alias");

    // The case differs from the file on disk, and the resolver must hand back the spelling on
    // disk. Kind 2 is accepted here, as is the default 0 below.
    AliasHandle alias(AliasRecord("target.3DMF", 2, 2));
    FSSpec target{};
    Boolean changed = true;
    EXPECT_EQ(ResolveAlias(&from, alias.handle, &target, &changed), noErr);
    EXPECT_FALSE(changed);
    EXPECT_EQ(target.parID, from.parID);
    EXPECT_STREQ(target.name, "Target.3dmf");

    // A missing target still fills in the name, so a caller can report what was not found.
    AliasHandle missing(AliasRecord("Gone"));
    EXPECT_EQ(ResolveAlias(&from, missing.handle, &target, &changed), fnfErr);
    EXPECT_STREQ(target.name, "Gone");
}

TEST_F(Alias, UnsupportedRecordsAreRefused)
{
    TestSupport::WriteFile(Host("Alias"), "");
    FSSpec from = Spec(":Alias");

    std::vector<uint8_t> wrongSizeField = AliasRecord("x");
    // Flips the low bit of the big-endian size field, so the record claims 151 bytes while the
    // handle holds 150.
    wrongSizeField[5] ^= 1;
    struct Case {
        std::vector<uint8_t> bytes;
        const char* log;
    } cases[] = {
        {AliasRecord("x", 2, 0, 113), "unexpected size of alias: 113\n"},
        {wrongSizeField, "unexpected size field in alias\n"},
        {AliasRecord("x", 3), "unexpected alias version number\n"},
        {AliasRecord("x", 2, 3), "unsupported alias kind 3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        AliasHandle alias(c.bytes);
        FSSpec target{};
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ResolveAlias(&from, alias.handle, &target, nullptr), unimpErr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.log);
    }

    // A name length byte larger than its 63-byte field stays inside the field.
    std::vector<uint8_t> longName = AliasRecord(std::string(63, 'n'));
    // Taken literally, 200 bytes from offset 51 would run to 251, past the end of the 150-byte
    // record.
    longName[50] = 200;
    AliasHandle alias(longName);
    FSSpec target{};
    EXPECT_EQ(ResolveAlias(&from, alias.handle, &target, nullptr), fnfErr);
    EXPECT_EQ(std::string(target.name), std::string(63, 'n'));
}

TEST_F(Alias, TargetNamesThatWouldLeaveTheFolderResolveToNothing)
{
    TestSupport::WriteFile(Host("Secret"), "");
    TestSupport::WriteFile(Host("Models/Sub/Inner"), "");
    TestSupport::WriteFile(Host("Models/Alias"), "");
    FSSpec from = Spec(":Models:Alias");

    // Separators of both path styles, dot names and the empty name give the same result: fnfErr,
    // the alias file's own folder as parent, and an empty name.
    for (const char* name : {"::Secret", ":Sub:Inner", "Sub:Inner", "../Secret", "..", ".", ""}) {
        AliasHandle alias(AliasRecord(name));
        FSSpec target{};
        EXPECT_EQ(ResolveAlias(&from, alias.handle, &target, nullptr), fnfErr) << name;
        EXPECT_EQ(target.parID, from.parID) << name;
        EXPECT_STREQ(target.name, "") << name;
    }
}
