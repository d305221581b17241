/*
 * Builds one launcher line in the platform's script format, then wraps that line as the whole
 * batch text and writes it to file.
 */
#include "common/LauncherScript.h"

#include "core/BatchLine.h"
#include "core/TStringList.h"
#include "platform/BatchFile.h"

void WriteLauncherScript(const std::u16string& file, const std::u16string& executable, const std::u16string& folder,
    std::optional<int> method)
{
    const TScriptFormat format = platform::BatchScriptFormat();
    TStringList lines;
    lines.Add(BatchLine(format, executable, folder, method));
    platform::WriteBatchFile(file, BatchFileText(format, lines[0]));
}
