#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ContentTestComponents.h"
#include "support/HeadlessFixture.h"

namespace contenttest {

// An assets folder of its own in the temporary directory, removed afterwards.
class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return _root; }
    void Write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path _root;
};

// The engine with assets/test-content as its assets folder and its project settings loaded.
class ContentTest : public testsupport::HeadlessTest {
protected:
    ContentTest();
    ~ContentTest() override;

    // Switches to a temporary assets folder (with the settings of the test content copied in
    // unless asked not to).
    TempAssets& UseTempAssets(bool copySettings = true);
    size_t SceneObjectCount();  // objects of every scene but the template library

private:
    std::filesystem::path _previousRoot;
    std::unique_ptr<TempAssets> _temp;
};

}  // namespace contenttest
