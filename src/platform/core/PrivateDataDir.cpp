/*
 * Points an environment variable at a new temporary folder and restores its earlier state on
 * destruction, so overlapping instances must end in reverse order.
 */
#include "platform/core/PrivateDataDir.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace {
constexpr const char* kVariable = "MUDSNOW_DATA_DIR";
}

PrivateDataDir::PrivateDataDir(const std::string& tag) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / ("mudsnow-" + tag + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so pattern then holds the real name.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("no private data folder could be made in " + base.string() + ": " +
                                 std::strerror(errno));
    path_ = pattern;
    // Copied before setenv, which may invalidate getenv's pointer.
    if (const char* d = std::getenv(kVariable)) before_ = d;
    ::setenv(kVariable, path_.c_str(), 1);
}

PrivateDataDir::~PrivateDataDir() {
    if (before_)
        ::setenv(kVariable, before_->c_str(), 1);
    else
        ::unsetenv(kVariable);
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace eng
