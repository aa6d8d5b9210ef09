#pragma once

#include <string>

namespace engine {
class PreferenceStore;
}

// A profile file that cannot be written (read-only, no permission) is reported once when it is
// opened; the save the game tries after each race would repeat that failure, so while the watch
// lives those lines stay off the console. At the end, Finish says whether progress was lost.
class ProfileSaveWatch {
public:
    explicit ProfileSaveWatch(const engine::PreferenceStore& store);
    ~ProfileSaveWatch();
    ProfileSaveWatch(const ProfileSaveWatch&) = delete;
    ProfileSaveWatch& operator=(const ProfileSaveWatch&) = delete;

    // The exit status to return: `status`, or 1 (with a line on standard error) when the store
    // still holds changes it could not write.
    int Finish(int status) const;

private:
    const engine::PreferenceStore& _store;
    bool _watching = false;
};
