#pragma once
/// One HTTP GET of a text or of a picture. The engine's web client runs it on its own thread and hands the
/// result over at the start of a frame, on the main thread; a timed routine waits for it with
/// `co_await request`. Everything a server sends is bounded and checked: see `WebLimits`.
#include <memory>
#include <string>

#include "platform/core/Routine.hpp"
#include "platform/media/Texture.hpp"

namespace eng {

class WebRequest : public AsyncOperation {
public:
    enum class Kind { Text, Texture };
    enum class Result {
        InProgress,
        Success,             ///< a 1xx-3xx answer arrived whole
        ConnectionError,     ///< no connection, name lookup, time-out, or an address that is not http(s)
        ProtocolError,       ///< an HTTP error status (400 and up); its body arrived whole and is kept
        DataProcessingError  ///< the body broke a limit or the picture would not decode
    };

    /// Starts a GET of `url`'s text.
    static std::shared_ptr<WebRequest> Get(std::string url);
    /// Starts a GET of `url`'s picture (PNG, JPEG, …), decoded into a texture.
    static std::shared_ptr<WebRequest> GetTexture(std::string url);

    std::string url;
    Kind kind = Kind::Text;
    Result result = Result::InProgress;
    long responseCode = 0;
    /// The body of a text request (an error page's too).
    std::string text;
    /// The decoded picture of a texture request, or empty.
    std::shared_ptr<Texture> texture;
    /// Why it failed, for the log.
    std::string error;

    /// Nothing arrived: no connection, name lookup, time-out or refused address.
    bool isNetworkError() const { return result == Result::ConnectionError; }
    /// An HTTP error status: the body counts as downloaded all the same.
    bool isHttpError() const { return result == Result::ProtocolError; }
    /// A whole answer arrived within the limits (an HTTP error status too) and, for a picture, it decoded.
    bool downloaded() const {
        if (result != Result::Success && result != Result::ProtocolError) return false;
        return kind == Kind::Text || texture != nullptr;
    }
};

}  // namespace eng
