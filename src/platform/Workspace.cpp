/*
 * Gives the process one Workspace: the one registered through setWorkspace when present, otherwise
 * a fallback whose every request returns false.
 */
#include "platform/Workspace.h"

#include "platform/ProcessService.h"

namespace trimvane::platform {

namespace {
class NoWorkspace final : public Workspace {
 public:
  bool openUrl(const std::string&) override { return false; }
  bool openFolder(const std::filesystem::path&) override { return false; }
  bool launchProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};
NoWorkspace g_none;
ProcessService<Workspace> g_workspace("workspace");
}  // namespace

Workspace& workspace() {
  Workspace* w = g_workspace.find();
  return w != nullptr ? *w : g_none;
}

void setWorkspace(Workspace* ws) { g_workspace.set(ws); }

}  // namespace trimvane::platform
