// Writes a launcher script with the programs' own writer, for the shell
// tests: ft_write_launcher FILE PROGRAM FOLDER [METHOD]. Arguments are taken
// as the bytes of their paths. Exit code 0 when the script was written.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "common/LauncherScript.h"
#include "core/Exception.h"
#include "core/Utf.h"

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s FILE PROGRAM FOLDER [METHOD]\n", argv[0]);
        return 2;
    }
    const std::optional<int> method = argc == 5 ? std::optional<int>(std::atoi(argv[4])) : std::nullopt;
    try {
        WriteLauncherScript(PathBytesToText(argv[1]), PathBytesToText(argv[2]), PathBytesToText(argv[3]), method);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", Utf16ToUtf8(e.Message()).c_str());
        return 1;
    }
    return 0;
}
