/*
 * Appends lines to a file through a raw descriptor and reads such a file back as JSON objects.
 * open() prepares the folder, the descriptor and a clean line start; append() works only between a
 * successful open() and close(). Reading is independent of that: it takes a path and sorts the
 * lines into events, damaged ones and an unfinished tail.
 */
#include "platform/sdk/AnalyticsLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace eng {

namespace {
bool writeAll(int fd, const char* p, std::size_t n, std::string& error) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            // A signal can interrupt write() before it has taken a byte; that is a retry, not a
            // failure.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            return false;
        }
        // write() may take fewer bytes than asked: if 10 of 25 go in, the loop comes round for the
        // other 15.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
}  // namespace

AnalyticsLog::~AnalyticsLog() { close(); }

bool AnalyticsLog::open(const std::filesystem::path& file, std::string& error) {
    // Releases an earlier descriptor first, so a failure below leaves the log closed.
    close();
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // O_APPEND: every write lands at the end as one piece, even with another writer on the file.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char last = '\n';
        // A file ending in a fragment gets a line break, so the next append starts its own line
        // and read() loses only the fragment, as damaged.
        if (::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n' && !writeAll(fd, "\n", 1, error)) {
            ::close(fd);
            return false;
        }
    }
    fd_ = fd;
    return true;
}

bool AnalyticsLog::append(std::string_view line, std::string& error) {
    if (fd_ < 0) {
        error = "the file is not open";
        return false;
    }
    std::string buf;
    buf.reserve(line.size() + 1);
    buf.append(line);
    buf.push_back('\n');
    return writeAll(fd_, buf.data(), buf.size(), error);
}

void AnalyticsLog::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

AnalyticsLog::Contents AnalyticsLog::read(const std::filesystem::path& file) {
    Contents out;
    std::ifstream in(file, std::ios::binary);
    if (!in) return out;
    std::ostringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            out.unfinishedTail = true;
            break;
        }
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        // The last argument turns parse exceptions off, so bad text comes back as a discarded
        // value. Valid JSON that is no object, such as 42, also counts as damaged.
        nlohmann::json j = nlohmann::json::parse(line.begin(), line.end(), nullptr, false);
        if (j.is_discarded() || !j.is_object())
            ++out.damaged;
        else
            out.events.push_back(std::move(j));
    }
    return out;
}

}  // namespace eng
