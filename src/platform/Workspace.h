#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace trimvane::platform {

// The desktop around the application: web pages, folders, other programs.
// Programs are started directly with an argument list, never through a shell.
class Workspace {
 public:
  virtual ~Workspace() = default;
  virtual bool openUrl(const std::string& url) = 0;
  virtual bool openFolder(const std::filesystem::path& folder) = 0;
  virtual bool launchProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// The process's workspace. Until one is set, every request fails quietly.
Workspace& workspace();
void setWorkspace(Workspace* ws);

}  // namespace trimvane::platform
