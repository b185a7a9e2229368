/*
 * The constructor opens a listening socket and starts the accept thread; that thread starts a
 * worker for each connection, which reads the request head, looks up the route for its path and
 * lets it write the answer. The routes, hit counts and open descriptors are shared between threads
 * and guarded by one mutex. Stopping wakes blocked threads by shutting their sockets down, then
 * joins them, so a route that waits by other means should use pause or check stopping.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the download tests: each path answers as a friendly or a hostile
// server would. Every connection has its own thread; stop() ends them all.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LocalServer {
public:
    /// Writes the answer to `path` on the connection; return to close it.
    using Route = std::function<void(LocalServer&, int fd)>;

    LocalServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free port; getsockname below reads back which one it
        // was, for url and port.
        a.sin_port = 0;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 64);
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~LocalServer() { stop(); }

    void route(const std::string& path, Route r) {
        std::lock_guard lock(m_);
        routes_[path] = std::move(r);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }
    /// Requests seen for `path`.
    int hits(const std::string& path) {
        std::lock_guard lock(m_);
        return hits_[path];
    }
    bool stopping() const { return stopping_; }

    void stop() {
        // Only the first call does the work, so a test may stop the server itself and the
        // destructor's call then returns at once.
        if (stopping_.exchange(true)) return;
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        {
            std::lock_guard lock(m_);
            // Shut down but not closed: this ends a blocking recv or send, while closing stays
            // with the worker that owns the descriptor.
            for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
        }
        // The accept thread goes first, so that workers_ can no longer grow during the loop below.
        // The lock is already released, because the workers need it to finish.
        acceptor_.join();
        for (auto& t : workers_) t.join();
    }

    // Answer helpers.
    static bool send(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // A send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the client into an error return instead of a SIGPIPE that would
            // end the test process.
            ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }
    static void answer(int fd, int status, const std::string& body, const std::string& extra = "") {
        // Any extra headers go in as they are, so each must end with its own line break.
        send(fd, "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " + std::to_string(body.size()) +
                     "\r\nConnection: close\r\n" + extra + "\r\n" + body);
    }
    /// Sleeps up to `ms`, less when the server stops.
    void pause(int ms) {
        // Sleeps in steps of 10 ms, rounded down: 250 gives 25 steps, and less than 10 does not
        // sleep at all.
        for (int i = 0; i < ms / 10 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    void acceptLoop() {
        while (!stopping_) {
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) return;
            std::lock_guard lock(m_);
            open_.push_back(fd);
            workers_.emplace_back([this, fd] { serve(fd); });
        }
    }
    void serve(int fd) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            head.append(buf, static_cast<std::size_t>(n));
        }
        std::string path;
        auto sp = head.find(' ');
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters are taken from
        // position 4: "/a".
        if (sp != std::string::npos) path = head.substr(sp + 1, head.find(' ', sp + 1) - sp - 1);
        Route r;
        {
            std::lock_guard lock(m_);
            ++hits_[path];
            auto it = routes_.find(path);
            // The route is copied so that it runs without the lock; a slow one then holds up no
            // other connection, and it may call hits or route itself.
            if (it != routes_.end()) r = it->second;
        }
        if (r) r(*this, fd);
        else answer(fd, 404, "no such page");
        ::shutdown(fd, SHUT_RDWR);
        std::lock_guard lock(m_);
        // Removed from the list before it is closed, under the same lock, so that stop cannot shut
        // down a descriptor number the system has already given to something else.
        std::erase(open_, fd);
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex m_;
    std::map<std::string, Route> routes_;
    std::map<std::string, int> hits_;
    std::vector<int> open_;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
};
