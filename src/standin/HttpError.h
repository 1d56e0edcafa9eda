#pragma once

#include <stdexcept>
#include <string>

namespace standin {

// A request that the stand-in refuses: the HTTP status to answer with and a short code that tests can match.
class HttpError : public std::runtime_error {
public:
    HttpError(int status, std::string code, const std::string& text);

    int status() const { return status_; }
    const std::string& code() const { return code_; }

private:
    int status_;
    std::string code_;
};

} // namespace standin
