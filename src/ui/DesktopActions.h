#pragma once

#include <filesystem>
#include <string>

class QWidget;

namespace trimvane {

// Requests to the desktop around the application. Each one that does not
// happen says so in an alert over `over` (the main window when none is
// given), with what the user can do about it, instead of doing nothing.

// Starts the MIDI setup program named in the settings; without one the alert
// names the setting and the file to put it in.
void OpenMidiSetup(QWidget* over);

// Opens a web page in the web browser; the alert names the address, so that
// the user can open it by hand.
void OpenWebPage(QWidget* over, const std::string& url);

// Opens a folder in the file manager; the alert names the folder.
void OpenFolder(QWidget* over, const std::filesystem::path& folder);

}  // namespace trimvane
