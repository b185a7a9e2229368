/*
 * Points the data-folder variable at a new temporary folder for as long as the object lives, then
 * puts the old setting back and deletes the folder.
 */
#include "app/PrivateDataDir.hpp"

#include <cstdlib>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {
constexpr const char* kVariable = "MUDSNOW_DATA_DIR";
}

PrivateDataDir::PrivateDataDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "mudsnow-XXXXXX").string();
    if (ec) pattern = "/tmp/mudsnow-XXXXXX";
    // `mkdtemp` fills in the X's in place; if it fails, `path_` stays empty and the variable is
    // not redirected.
    if (::mkdtemp(pattern.data())) path_ = pattern;
    // Copied, because `setenv` below may invalidate the pointer.
    if (const char* d = std::getenv(kVariable)) before_ = d;
    if (!path_.empty()) ::setenv(kVariable, path_.c_str(), 1);
}

PrivateDataDir::~PrivateDataDir() {
    if (before_)
        ::setenv(kVariable, before_->c_str(), 1);
    else
        ::unsetenv(kVariable);
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
