// A real stand-in process on loopback and one kept-alive connection (libcurl, as the app's client): the
// time of each answer, as its median and 99th percentile.
#include "support/StandinProcess.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The process is made on the first call and shared by the benchmarks. It starts while a benchmark
// is still building its URL, so its start-up falls outside the timed spans.
testsupport::StandinProcess& standin() {
    static testsupport::StandinProcess process;
    if (!process.running()) {
        process.start();
    }
    return process;
}

// libcurl may call this several times for one answer, hence the append. Returning anything but
// size * count would make it end the transfer with a write error.
std::size_t keep(char* data, std::size_t size, std::size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// One handle serves the whole loop, because libcurl keeps the connection and the cookies in it. An
// empty form leaves the request a GET.
void run(benchmark::State& state, const std::string& path, const std::string& form) {
    CURL* curl = curl_easy_init();
    std::string body;
    const std::string url = standin().baseUrl() + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_COOKIEFILE, ""); // keeps the session cookie the first answer sets
    if (!form.empty()) {
        // libcurl keeps only the pointer, so form must outlive the last transfer; setting it also
        // makes the request a POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    }
    curl_easy_perform(curl); // opens the connection and, for the gateway, the session
    std::vector<double> micros;
    long connects = 0;
    for (auto _ : state) {
        body.clear();
        auto start = std::chrono::steady_clock::now();
        CURLcode rc = curl_easy_perform(curl);
        auto end = std::chrono::steady_clock::now();
        if (rc != CURLE_OK) {
            state.SkipWithError(curl_easy_strerror(rc));
            // Leaving by break still frees the handle and reports the samples taken so far.
            break;
        }
        long opened = 0;
        // Counts the connections this transfer had to open: 0 when it reused the kept one. The sum
        // stays 0 if the connection opened before the loop lasts throughout.
        curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &opened);
        connects += opened;
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    curl_easy_cleanup(curl);
    // No sample exists if the first timed request failed. Otherwise both indexes stay below the
    // size: 2000 samples give 1000 for the median and 1980 for the 99th percentile.
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["new_connections"] = static_cast<double>(connects);
    }
}

void BM_StandinConnectivityCheck(benchmark::State& state) {
    run(state, "check_connect.php", "");
}

void BM_StandinGatewayAction(benchmark::State& state) {
    run(state, "gateway.php?lang=fr", "action=Game_checkMaintenance&device=ANDROID_DEVICE&version=1.0.0&params=%5B%5D");
}

// A gateway request without a session starts one each time: the cost of the session row.
void BM_StandinGatewayActionWithoutSession(benchmark::State& state) {
    CURL* curl = curl_easy_init();
    std::string body;
    const std::string url = standin().baseUrl() + "gateway.php?lang=fr";
    const std::string form = "action=Game_checkMaintenance&device=ANDROID_DEVICE&version=1.0.0&params=%5B%5D";
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // The cookie engine is left off here, so no request sends back a session cookie, while the
    // handle can still reuse its connection. Without a request before the loop, the first sample
    // includes connecting.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    std::vector<double> micros;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        curl_easy_perform(curl);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    curl_easy_cleanup(curl);
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
}

} // namespace

BENCHMARK(BM_StandinConnectivityCheck)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandinGatewayAction)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandinGatewayActionWithoutSession)->Iterations(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
