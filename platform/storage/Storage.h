#pragma once

#include <string>

namespace platform {

// The per-user application storage directory where the save files live:
// <base>/<company>/<file>/, where <base> is $XDG_DATA_HOME (when absolute) or
// ~/.local/share, and <company> and <file> are the application settings of
// those names. The same names give the same directory in every run.
class Storage {
public:
    // The application settings "company" and "file"; an empty, "." or ".."
    // value, or one holding "/" or "\", is replaced by "MyCompany" or
    // "MyApplication" so that a setting never leads outside the base.
    static void setApplication(const std::string& company, const std::string& file);
    // Replaces the base directory (tests point it at a temporary folder); an
    // empty root goes back to the environment's.
    static void setRoot(const std::string& root);

    // The directory, ending with "/"; computed once and then reused until a
    // setter above changes it. Empty when no base can be determined (no
    // $XDG_DATA_HOME and no home directory): saves are then not written.
    static const std::string& applicationStorageDirectory();
};

}  // namespace platform
