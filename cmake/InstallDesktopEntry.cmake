# Install-time part of Install.cmake: writes one desktop entry whose Exec
# names the program under the prefix of this install run, then installs it.
# In: FT_DESKTOP_SOURCE, FT_DESKTOP_STAGE, FT_DESKTOP_PROGRAM, FT_DESKTOP_ID.

# Exec quoting of the desktop entry format, used only where a reserved
# character needs it: Debian 12's xdg-open (xdg-utils 1.1.3) splits Exec at
# blanks without honouring quotes, so a quoted plain path would not start.
# Inside double quotes \ " ` $ take a backslash, then the string escape
# doubles every backslash; % is doubled everywhere.
set(exec "${FT_DESKTOP_PROGRAM}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    foreach(special "\"" "`" "$")
        string(REPLACE "${special}" "\\${special}" exec "${exec}")
    endforeach()
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
set(FT_EXEC "${exec}")

configure_file("${FT_DESKTOP_SOURCE}" "${FT_DESKTOP_STAGE}" @ONLY)
file(INSTALL "${FT_DESKTOP_STAGE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")
