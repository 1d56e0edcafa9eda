#include "standin/HttpError.h"

#include <utility>

namespace standin {

HttpError::HttpError(int status, std::string code, const std::string& text)
    : std::runtime_error(text), status_(status), code_(std::move(code)) {}

} // namespace standin
