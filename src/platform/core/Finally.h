#pragma once

#include <utility>

namespace platform {

// Runs a function when the scope ends, also when it ends by an exception, so that clean-up written
// once at the top holds on every way out. The function must not throw.
template <typename F> class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;
    ~Finally() { f_(); }

private:
    F f_;
};

template <typename F> Finally(F) -> Finally<F>;

} // namespace platform
