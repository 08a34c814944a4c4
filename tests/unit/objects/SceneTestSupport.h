// Shared by the object and render suites: the file layer for model files and the
// clean quit, model fixtures written with the 3DMF writer, and assertion checks.
#pragma once

#include "TestSupport.h"
#include "app/Alerts.h"
#include "toolbox/Files.h"
#include "toolbox/HostVolume.h"
#include "toolbox/Toolbox.h"
#include "writers/ThreeDMFWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace SceneTest {

// The volume's directory 0 is the working directory at Init and its tables live for
// the whole process, so Init runs once from a folder that outlives every test. A
// fatal alert saves the preferences on its way out: they go to a temporary folder.
inline void EnsureFilesInitialized()
{
    static TestSupport::TempDir root;
    if (Mirel::Files::IsInitialized())
        return;
    setenv("XDG_CONFIG_HOME", (root.Path() / "config").c_str(), 1);
    TestSupport::ScopedCurrentDir inRoot(root.Path());
    Mirel::Files::Init();
}

// Writes a model file into a fresh folder and returns its specification.
class ModelFolder {
public:
    ModelFolder() { EnsureFilesInitialized(); }

    FSSpec Write(const std::string& name, const ThreeDMF::ModelFile& file)
    {
        ThreeDMF::Save3DMF(file, temp_ / name);
        int32_t dirID = Mirel::Files::GetHostVolume().GetDirectoryID(temp_.Path());
        FSSpec spec{};
        std::string colonPath = ":" + name;
        EXPECT_EQ(FSMakeFSSpec(0, dirID, colonPath.c_str(), &spec), noErr);
        return spec;
    }

private:
    TestSupport::TempDir temp_;
};

// A flat square of two triangles in the xz plane, half-size h, facing up.
inline ThreeDMF::Mesh FlatSquare(float h)
{
    ThreeDMF::Mesh mesh;
    mesh.points = {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}};
    mesh.triangles = {{0, 2, 1}, {0, 3, 2}};
    mesh.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    return mesh;
}

inline ThreeDMF::ModelFile ModelsOf(int count, const ThreeDMF::Mesh& mesh)
{
    ThreeDMF::ModelFile file;
    for (int i = 0; i < count; i++)
        file.models.push_back(ThreeDMF::Model{{mesh}});
    return file;
}

// Runs body, which must fail an assertion with the given box text.
inline void ExpectAssertion(const std::function<void()>& body, const std::string& expression,
                            const std::string& function, int line)
{
    TestSupport::ClearMessageBoxes();
    EXPECT_THROW(body(), Mirel::QuitRequest);
    ASSERT_FALSE(TestSupport::MessageBoxes().empty());
    EXPECT_EQ(TestSupport::MessageBoxes().back().title, "Gorvalix: Assertion Failed!");
    EXPECT_EQ(TestSupport::MessageBoxes().back().text, expression + "\n" + function + ":" + std::to_string(line));
}

}  // namespace SceneTest
