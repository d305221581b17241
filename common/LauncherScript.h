#pragma once

#include <optional>
#include <string>

// Writes the launcher script that starts executable again on folder with
// "-a" (and "-t=" with the removal method, for the remover) to file, in this
// platform's script format. Throws Exception with the system's text when the
// file cannot be written.
void WriteLauncherScript(const std::u16string& file, const std::u16string& executable, const std::u16string& folder,
    std::optional<int> method);
