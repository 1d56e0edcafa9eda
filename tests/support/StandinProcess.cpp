#include "support/StandinProcess.h"

#include <httplib.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr int startTimeoutMs = 15000;
constexpr int stopGraceMs = 5000;
constexpr int readyAttempts = 50;
// Applied to connecting and to reading separately, so 50 slow attempts could take about 20 s; the
// 15 s deadline then ends the loop sooner.
constexpr auto readyAttemptTimeout = std::chrono::milliseconds(200);

} // namespace

StandinProcess::StandinProcess() = default;

// The child is stopped before its folder goes, since its log and perhaps its data live there. A
// data folder the caller passed from elsewhere is left alone.
StandinProcess::~StandinProcess() {
    child_.stop(stopGraceMs);
    if (!workDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(workDir_, ignored);
    }
}

void StandinProcess::start(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs) {
    if (running()) {
        throw std::logic_error("The stand-in is already running");
    }
    if (workDir_.empty()) {
        workDir_ = ChildProcess::makeTempDir("doz-standin");
    }
    // A given folder replaces the remembered one. After start("/a") and stop(), a plain start()
    // uses "/a" again; the folder under workDir_ is chosen only when none was ever set.
    if (!dataDir.empty()) {
        dataDir_ = dataDir;
    } else if (dataDir_.empty()) {
        dataDir_ = workDir_ / "data";
    }
    std::vector<std::string> args = {std::string(DOZ_BINARY_DIR "/src/main/dozuzezo-standin"), "--data",
                                     dataDir_.string()};
    // Port 0 makes the system pick a free port, so the real number is known only from the line the
    // child prints.
    if (std::find(extraArgs.begin(), extraArgs.end(), "--port") == extraArgs.end()) {
        args.insert(args.end(), {"--port", "0"});
    }
    if (std::find(extraArgs.begin(), extraArgs.end(), "--realtime-key-file") == extraArgs.end()) {
        const auto keyFile = workDir_ / "realtime.key";
        std::ofstream(keyFile) << kRealtimeKey << "\n";
        args.insert(args.end(), {"--realtime-key-file", keyFile.string()});
    }
    if (logValues) {
        args.emplace_back("--log-values");
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::string line;
    try {
        line = child_.start(args, workDir_ / "stderr.log", startTimeoutMs, "The stand-in");
        waitUntilAnswering(line);
    } catch (const std::exception& e) {
        child_.stop(0);
        throw std::runtime_error(fmt::format("{}\nstand-in output:\n{}", e.what(), output()));
    }
}

void StandinProcess::waitUntilAnswering(const std::string& line) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startTimeoutMs);
    const std::string prefix = "listening on http://127.0.0.1:";
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    if (line.rfind(prefix, 0) != 0) {
        throw std::runtime_error(fmt::format("Unexpected first line from the stand-in: \"{}\"", line));
    }
    port_ = std::atoi(line.c_str() + prefix.size());
    if (port_ <= 0) {
        throw std::runtime_error(fmt::format("No port in \"{}\"", line));
    }
    // The port is bound before the line is written, so the first attempt normally succeeds; the later ones only
    // cover a slow start of the serving threads.
    httplib::Client client(host(), port_);
    client.set_connection_timeout(readyAttemptTimeout);
    client.set_read_timeout(readyAttemptTimeout);
    for (int attempt = 0; attempt < readyAttempts && std::chrono::steady_clock::now() < deadline; ++attempt) {
        // A child that has died ends the wait at once instead of using up the remaining attempts.
        if (!running()) {
            throw std::runtime_error("The stand-in ended while starting");
        }
        auto res = client.Get("/_control/health");
        if (res && res->status == 200) {
            return;
        }
    }
    throw std::runtime_error("The stand-in does not answer its health check");
}

std::string StandinProcess::baseUrl() const {
    return fmt::format("http://{}:{}/", host(), port_);
}

std::string StandinProcess::output() const {
    if (workDir_.empty()) {
        return {};
    }
    return ChildProcess::fileText(workDir_ / "stderr.log");
}

nlohmann::json StandinProcess::gateway(const std::string& action, const std::string& params,
                                       std::string& session) const {
    httplib::Client client(host(), port_);
    // params is JSON text and may hold characters such as & that would split the form, hence the
    // encoding.
    std::string form = "action=" + action +
                       "&device=ANDROID_DEVICE&version=1.0.0&params=" + httplib::detail::encode_query_param(params);
    if (!session.empty()) {
        form += "&PHPSESSID=" + session;
    }
    auto res = client.Post("/gateway.php?lang=fr", form, "application/x-www-form-urlencoded");
    EXPECT_TRUE(res) << action;
    if (!res) {
        return nullptr;
    }
    const std::string cookie = res->get_header_value("Set-Cookie");
    // Without a new cookie the caller's session id stays as it was. In "PHPSESSID=abc; path=/" the
    // semicolon is at 13, so 13 - 10 = 3 characters are taken; with no semicolon the rest of the
    // header is.
    if (cookie.rfind("PHPSESSID=", 0) == 0) {
        session = cookie.substr(10, cookie.find(';') - 10);
    }
    return nlohmann::json::parse(res->body, nullptr, false);
}

nlohmann::json StandinProcess::control(const std::string& method, const std::string& path,
                                       const nlohmann::json& body) const {
    httplib::Client client(host(), port_);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(10));
    std::string target = path.rfind("/_control/", 0) == 0 ? path : "/_control/" + path;
    std::string text = body.dump();
    // The body is sent only with POST and PUT. An unknown method throws before any request is
    // made.
    auto res = [&] {
        if (method == "GET") {
            return client.Get(target);
        }
        if (method == "POST") {
            return client.Post(target, text, "application/json");
        }
        if (method == "PUT") {
            return client.Put(target, text, "application/json");
        }
        if (method == "DELETE") {
            return client.Delete(target);
        }
        throw std::invalid_argument("Unknown control method " + method);
    }();
    if (!res) {
        // The failure is recorded before the throw, so the test fails even if a caller catches the
        // exception.
        ADD_FAILURE() << "Control call " << method << " " << target << " failed: " << httplib::to_string(res.error());
        throw std::runtime_error("Control call failed");
    }
    if (res->status != 200) {
        ADD_FAILURE() << "Control call " << method << " " << target << " answered " << res->status << ": " << res->body;
        throw std::runtime_error("Control call refused");
    }
    return nlohmann::json::parse(res->body);
}

nlohmann::json StandinProcess::log(const std::string& path) const {
    std::string target = "log";
    if (!path.empty()) {
        target += "?path=" + httplib::detail::encode_query_param(path);
    }
    // control() puts "/_control/" before the target, query included.
    return control("GET", target)["requests"];
}

void StandinProcess::clearLog() const {
    control("DELETE", "log");
}

int StandinProcess::setFault(const nlohmann::json& fault) const {
    return control("POST", "faults", fault)["id"];
}

void StandinProcess::clearFaults() const {
    control("DELETE", "faults");
}

void StandinProcess::setConnectivity(bool online) const {
    control("POST", "connectivity", {{"online", online}});
}

void StandinProcess::setMaintenance(const nlohmann::json& window) const {
    control("POST", "maintenance", window);
}

void StandinProcess::clearMaintenance() const {
    control("DELETE", "maintenance");
}

void StandinProcess::setData(const std::string& name, const nlohmann::json& fields) const {
    control("POST", name, fields);
}

void StandinProcess::script(const std::string& action, const nlohmann::json& answer, int times) const {
    control("POST", "script", {{"action", action}, {"answer", answer}, {"times", times}});
}

void StandinProcess::clearScripts() const {
    control("DELETE", "script");
}

void StandinProcess::reset() const {
    control("POST", "reset");
}

bool StandinProcess::running() const {
    return child_.running();
}

int StandinProcess::stop() {
    // The folders and the port number are kept, so output() still works afterwards and a later
    // start() finds the same data.
    return child_.stop(stopGraceMs);
}

} // namespace testsupport
