/*
 * Records each link before looking for a handler, so headless runs can still inspect what was
 * opened, and keeps the quality level a valid index into the names.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace engine {

void Application::OpenURL(const std::string& url) {
    _openedUrls.push_back(url);
    if (!_urlHandler) {
        Log::Infof("No desktop to open {} (headless)", url);
        return;
    }
    Log::Infof("Opening {}", url);
    _urlHandler(url);
}

void QualitySettings::SetQualityLevel(int level, bool /*applyExpensiveChanges*/) {
    int maxLevel = levelCount() - 1;
    // Of six levels, 9 becomes 5 and -2 becomes 0.
    _level = level < 0 ? 0 : (level > maxLevel ? maxLevel : level);
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return n;
}

}  // namespace engine
