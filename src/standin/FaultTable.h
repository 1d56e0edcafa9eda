#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Faults that tests switch on to see how the app copes: slow answers, no answer, error statuses, bodies that are
// not JSON and an unavailable server. Each applies to one path or to all ("*"), optionally only to one gateway
// action, and either until cleared or a given number of times.
class FaultTable {
public:
    enum class Kind { Delay, Hang, Status, NotJson, Unavailable };

    struct Fault {
        int id = 0;
        std::string path = "*";
        std::string action;
        Kind kind = Kind::Status;
        int status = 500;
        std::string body;
        int delayMs = 0;
        int maxMs = 10000;
        int remaining = -1;
    };

    static constexpr int longestWaitMs = 60000;

    // Reads a fault from the control API's JSON; throws HttpError 400 when it is not one.
    static Fault fromJson(const nlohmann::json& spec);
    static nlohmann::json toJson(const Fault& fault);
    static std::string kindName(Kind kind);

    int add(Fault fault);

    // The faults that apply to this request, in the order they were added; counted ones are used up.
    std::vector<Fault> take(std::string_view path, std::string_view action);

    void clear();
    void remove(std::string_view path, Kind kind);
    nlohmann::json list() const;

private:
    mutable std::mutex mutex_;
    std::vector<Fault> faults_;
    int nextId_ = 1;
};

} // namespace standin
