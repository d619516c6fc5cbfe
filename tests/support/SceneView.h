#pragma once
// Reader tests: what the current scene holds, read through the SDK surface the plug-in
// uses, and a fixture that opens files with the host's real readers.

#include "MayaFiles.h"
#include "TestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace testing_support {

extern const fs::path kSampleScenes;

struct SceneView {
    std::vector<std::string> names;
    std::map<std::string, int> typeCounts;  // by type name
    int intermediateShapes = 0;
    std::map<std::string, std::string> notes;     // node name to notes value
    std::map<std::string, std::string> textures;  // file node name to ftn
    std::vector<std::string> references;

    static SceneView current();
    int count(const std::string& typeName) const;
    int named(const std::string& name) const;
    // The value of a string attribute of the first node of that name; false when there is
    // no such node or attribute.
    static bool stringValue(const std::string& node, const std::string& attribute, std::string& value);
};

// The default limits but one.
template <typename Field>
host::SceneFileLimits limitsWith(Field host::SceneFileLimits::*field, Field value) {
    host::SceneFileLimits limits;
    limits.*field = value;
    return limits;
}

class ReaderTest : public ::testing::Test {
protected:
    ReaderTest();
    ~ReaderTest() override;
    void SetUp() override;
    virtual bool usesSampleScenes() const { return false; }
    // Opens path as the plug-in would; the host's messages land in messages.
    bool open(const fs::path& path);

    ScratchFolder folder;
    CapturedMessages messages;
};

class SampleReaderTest : public ReaderTest {
    bool usesSampleScenes() const override { return true; }
};

}  // namespace testing_support
