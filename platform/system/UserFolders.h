#pragma once

#include <string>

namespace platform {

// The user's own folders: the home folder and the documents folder the
// desktop names. Read from the environment and the user's files at each
// call, never cached.
class UserFolders {
public:
    UserFolders() = delete;

    // $HOME when it is an absolute path, else the password database's home
    // of the user; empty when neither gives one.
    static std::string home();
    // The documents folder XDG_DOCUMENTS_DIR of the user's
    // "user-dirs.dirs" (in $XDG_CONFIG_HOME when absolute, else
    // ~/.config), when that names an existing folder; empty otherwise.
    // Its value is "$HOME/..." or an absolute path, in double quotes.
    static std::string documents();
    // Where the file dialogs open: the documents folder, else the home
    // folder, else empty (the dialog's own choice).
    static std::string forFiles();
};

}  // namespace platform
