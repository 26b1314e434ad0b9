#pragma once

#include "platform/Workspace.h"

namespace trimvane::platform {

// The desktop through Qt. Call from the main thread. Opening web pages and
// folders needs a QGuiApplication; without one those requests return false.
class QtWorkspace final : public Workspace {
 public:
  bool openUrl(const std::string& url) override;
  bool openFolder(const std::filesystem::path& folder) override;
  // Starts the program detached, with the arguments passed as they are: no
  // shell sees them, so no quoting, globbing or expansion happens.
  bool launchProgram(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace trimvane::platform
