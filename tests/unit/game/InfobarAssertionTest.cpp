// The infobar's and the GPS map's start-up checks: a missing or unreadable picture is
// an assertion box that names the routine the player's report must point at,
// InitInfobar or InitGPSMap, whichever helper made the check.
#include "GameTestSupport.h"

#include "TestSupport.h"
#include "app/Alerts.h"
#include "app/Shell.h"
#include "frontend/Infobar.h"
#include "objects/Objects.h"
#include "toolbox/Files.h"
#include "toolbox/Toolbox.h"

#include <filesystem>

using namespace GameTest;
namespace fs = std::filesystem;

namespace {

class InfobarAssertion : public GameTestBase {};

TEST_F(InfobarAssertion, BoxesNameInitInfobarAndInitGPSMap)
{
    struct Case {
        const char* name;
        bool map, mapReadable, frame, frameReadable;
        const char* expression;
        const char* function;
    };
    const Case cases[] = {
        {"no map picture", false, false, true, true, "!myErr", "InitGPSMap"},
        {"an unreadable map picture", true, false, true, true, "pict", "InitGPSMap"},
        {"no infobar picture", true, true, false, false, "err == noErr", "InitInfobar"},
        {"an unreadable infobar picture", true, true, true, false, "picHandle", "InitInfobar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TempDir dir;
        const fs::path data = dir.Path() / "Data";
        fs::create_directories(data / "Skeletons");
        fs::create_directories(data / "Images");
        auto place = [&](const char* name, bool present, bool readable) {
            if (!present)
                return;
            if (readable)
                fs::copy_file(DataFolder() / "Images" / name, data / "Images" / name);
            else
                TestSupport::WriteFile(data / "Images" / name, "TGA?");  // shorter than a header
        };
        place("Map.tga", c.map, c.mapReadable);
        place("Infobar.tga", c.frame, c.frameReadable);
        const FSSpec saved = gDataSpec;
        gDataSpec = Mirel::Files::HostPathToFSSpec(data / "Skeletons");

        TestSupport::ClearMessageBoxes();
        testing::internal::CaptureStdout();
        EXPECT_THROW(InitInfobar(), Mirel::QuitRequest);
        testing::internal::GetCapturedStdout();
        gDataSpec = saved;
        DeleteAllObjects();  // the GPS map made before the infobar's own check
        DisposeGPSMap();

        ASSERT_EQ(TestSupport::MessageBoxes().size(), 1u);
        const std::string& text = TestSupport::MessageBoxes()[0].text;
        EXPECT_EQ(TestSupport::MessageBoxes()[0].title, "Gorvalix: Assertion Failed!");
        EXPECT_EQ(text.substr(0, text.find(':')), std::string(c.expression) + "\n" + c.function) << text;
    }
}

}  // namespace
