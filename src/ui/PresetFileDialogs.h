#pragma once

#include <QString>

#include <string>

#include "ui/DialogService.h"

class QWidget;

namespace trimvane {

// The preset file dialogs of both models. Both models' files end in the same
// suffix, so they share one title per action and one filter, and each dialog
// starts in the folder a preset file was last chosen in (else the user's
// documents folder).

// What the menus and filters call a preset file ("Trimvane Preset").
QString PresetFileKind();
// The suffix of both models' preset files, without the point.
QString PresetFileSuffix();

void ChoosePresetFileToOpen(QWidget* over, FileDone done);
// `suggestedName` is the file name the dialog proposes.
void ChoosePresetFileToSave(QWidget* over, const QString& suggestedName, FileDone done);

// The folder the next preset file dialog starts in.
std::filesystem::path PresetFileFolder();

// The alert of a failed import or export, with the text of `alertTextKey`.
// `detail` (English: which file, what failed) goes to standard error; for a
// file that was refused or could not be written it is shown in the alert
// too, so that the user learns why.
void ShowPresetFileError(QWidget* over, const std::string& alertTextKey, const std::string& detail);

}  // namespace trimvane
