#include "platform/Workspace.h"

#include <atomic>

namespace trimvane::platform {

namespace {
class NoWorkspace final : public Workspace {
 public:
  bool openUrl(const std::string&) override { return false; }
  bool openFolder(const std::filesystem::path&) override { return false; }
  bool launchProgram(const std::string&, const std::vector<std::string>&) override { return false; }
};
NoWorkspace g_none;
std::atomic<Workspace*> g_workspace{nullptr};
}  // namespace

Workspace& workspace() {
  Workspace* w = g_workspace.load(std::memory_order_acquire);
  return w != nullptr ? *w : g_none;
}

void setWorkspace(Workspace* ws) { g_workspace.store(ws, std::memory_order_release); }

}  // namespace trimvane::platform
