/*
 * Runs HTTP transfers through libcurl's multi interface, driven by the turns of a loop. start()
 * checks a request, sets up an easy handle and stores a Transfer; poll() then passes ready sockets
 * and due timers to libcurl, whose callbacks only record headers, body and wait requests. After
 * that, deliver() turns the records into handler calls in the order onOpen, onResponse,
 * onProgress, onDone, and a cancelled transfer gets no further calls. sockets_ and timerDue_ hold
 * what libcurl is waiting for, and the client is a source of the loop only while it has transfers.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"
#include "platform/net/URLRequestDefaults.h"
#include "platform/time/Loop.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// One day is 86,400,000 ms, which fits even a 32-bit long, so the cast for CURLOPT_TIMEOUT_MS
// cannot overflow.
constexpr double kTimeoutCapMs = 24.0 * 3600 * 1000;
constexpr double kMaxResponseBytesCap = 4.0 * 1024 * 1024 * 1024;

// Takes an unsigned char because std::isalnum is undefined for negative values other than EOF.
bool isTokenChar(unsigned char c) {
    // The characters of an HTTP header name.
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Headers reach libcurl as ready-made text lines, so a line break inside a value would start
// another header. Throws Error on the first rule broken.
void checkHeader(const URLRequestHeader& header) {
    // The empty name needs its own test, since all_of is true for an empty range.
    if (header.name.empty() || !std::all_of(header.name.begin(), header.name.end(),
                                            [](char c) { return isTokenChar(static_cast<unsigned char>(c)); })) {
        throw Error("request header name '" + header.name + "' is not valid");
    }
    // The explicit length 3 keeps the NUL in the search set. A NUL in a value would cut the line
    // short where it is passed on as a C string.
    if (header.value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        throw Error("request header '" + header.name + "' holds a line break");
    }
}

// The code of a status line ("HTTP/1.1 200 OK", "HTTP/2 204"); 0 when it does not parse.
int statusOfLine(std::string_view line) {
    std::size_t space = line.find(' ');
    // Three characters must follow the space. "HTTP/2 204" has its space at 6 and a size of 10, so
    // 6 + 4 just fits, and the digits at 7 to 9 build 2, 20, 204.
    if (space == std::string_view::npos || space + 4 > line.size()) {
        return 0;
    }
    int code = 0;
    for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9') {
            return 0;
        }
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

// The statuses that libcurl follows when it follows redirects.
bool followedRedirect(int status) {
    // Has to match libcurl's own behaviour: if a followed status were missing here, header() would
    // take the redirect's headers for the final ones and ignore those of the real answer.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Sorts out the TLS and certificate failures, which resultOf() reports as Outcome::Security; a
// code not listed here ends up in one of its other branches.
bool isSecurityFailure(CURLcode code) {
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

// Parses an address with libcurl's own parser, so that what we check is what libcurl will use.
struct ParsedUrl {
    // When the handle cannot be made or the text does not parse, ok stays false; part() then
    // returns nothing and clear() does nothing, so callers need no check of their own.
    explicit ParsedUrl(const std::string& url) : handle(curl_url()) {
        ok = handle != nullptr && curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    }
    ~ParsedUrl() { curl_url_cleanup(handle); }
    ParsedUrl(const ParsedUrl&) = delete;
    ParsedUrl& operator=(const ParsedUrl&) = delete;

    // Copies the part out, because libcurl allocates the text and it must go back through
    // curl_free. A part that the address lacks gives nullopt.
    std::optional<std::string> part(CURLUPart which) const {
        char* text = nullptr;
        if (!ok || curl_url_get(handle, which, &text, 0) != CURLUE_OK || text == nullptr) {
            return std::nullopt;
        }
        std::string out(text);
        curl_free(text);
        return out;
    }
    void clear(CURLUPart which) {
        if (ok) {
            // Setting a part to null removes it from the parsed address.
            curl_url_set(handle, which, nullptr, 0);
        }
    }

    CURLU* handle;
    bool ok = false;
};

} // namespace

// One request from start() to onDone. libcurl holds raw pointers to this object, to errorText and
// to headerList, so it must stay alive and in place until release() has cleaned up the easy
// handle. The destructor frees the header list only.
struct HttpClient::Transfer {
    ~Transfer() { curl_slist_free_all(headerList); }

    TransferId id = 0;
    CURL* easy = nullptr;
    Handler handler;
    curl_slist* headerList = nullptr;
    std::string logUrl;
    std::string method;
    char errorText[CURL_ERROR_SIZE] = {};

    bool followRedirects = true;

    // Filled by libcurl's callbacks; read only outside them.
    HttpHeaders headers;
    int blockStatus = 0;      // the status of the header block being read
    bool headersDone = false; // the final answer's headers are complete
    std::string body;
    // The body limit that write() enforces, fixed in start().
    std::uint64_t maxBytes = 0;
    bool tooLarge = false;
    bool finished = false;
    // Has a meaning only once finished is set; readFinished() fills in both.
    CURLcode code = CURLE_OK;

    // What has been handed on.
    bool openSent = false;
    bool responseSent = false;
    // The body size at the last onProgress, so that progress is reported only when the body has
    // grown.
    std::size_t reported = 0;
    // Set by cancel() and by the client's destructor. deliver() looks at it again after each
    // handler call that it follows with more work.
    bool cancelled = false;
};

// libcurl's callbacks. They only record what happened; handlers run later from poll().
struct HttpClient::Callbacks {
    // libcurl calls this when its interest in a socket changes. The newest wish replaces the
    // earlier one, so sockets_ has one entry per descriptor.
    static int socket(CURL* /*easy*/, curl_socket_t s, int what, void* userp, void* /*socketp*/) {
        auto* self = static_cast<HttpClient*>(userp);
        if (what == CURL_POLL_REMOVE) {
            self->sockets_.erase(s);
        } else {
            self->sockets_[s] = what;
        }
        return 0;
    }

    // A negative timeout means that libcurl wants no timer. Zero means at once, but the work still
    // waits for the next poll(), because libcurl must not be entered again from this callback.
    static int timer(CURLM* /*multi*/, long timeoutMs, void* userp) {
        auto* self = static_cast<HttpClient*>(userp);
        if (timeoutMs < 0) {
            self->timerDue_.reset();
        } else {
            self->timerDue_ = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
        }
        return 0;
    }

    // Called once for each header line. With a followed redirect, the 302 block ends without
    // setting headersDone, the next "HTTP/" line clears its headers, and the blank line after the
    // 200 block makes that one final.
    static std::size_t header(char* data, std::size_t size, std::size_t count, void* userp) {
        auto* t = static_cast<Transfer*>(userp);
        std::size_t n = size * count;
        std::string_view line(data, n);
        if (t->headersDone) {
            // Trailers after a chunked body: the answer's headers were handed on already.
        } else if (line.starts_with("HTTP/")) {
            // A new answer begins (after a redirect or an interim 1xx): only the last one counts.
            t->headers.clear();
            t->blockStatus = statusOfLine(line);
        } else if (trim(line).empty()) {
            // The end of a header block: final unless an interim answer or a redirect that is followed.
            bool interim = t->blockStatus >= 100 && t->blockStatus < 200;
            bool redirected = t->followRedirects && followedRedirect(t->blockStatus) && t->headers.has("Location");
            if (!interim && !redirected) {
                t->headersDone = true;
            }
        } else if (line.front() == ' ' || line.front() == '\t') {
            // NOTE: old-style folded lines are obsolete and ignored rather than guessed at.
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // Only the first colon separates, so "X-Time: 10:30" keeps "10:30" as its value.
            t->headers.add(std::string(trim(line.substr(0, colon))), std::string(trim(line.substr(colon + 1))));
        }
        // Any count other than n would make libcurl abort the transfer.
        return n;
    }

    static std::size_t write(char* data, std::size_t size, std::size_t count, void* userp) {
        auto* t = static_cast<Transfer*>(userp);
        std::size_t n = size * count;
        // Body bytes come after the headers, so whatever header() concluded, the headers are
        // complete by now.
        t->headersDone = true;
        // A chunk that would pass the limit is refused whole: with a limit of 10 and 8 bytes held,
        // 2 more are taken but 3 are not. This also covers answers that declare no length.
        if (t->body.size() + n > t->maxBytes) {
            t->tooLarge = true;
            return 0; // ends the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }

    static void lock(CURL* /*easy*/, curl_lock_data /*data*/, curl_lock_access /*access*/, void* /*userp*/) {}
    static void unlock(CURL* /*easy*/, curl_lock_data /*data*/, void* /*userp*/) {}
};

HttpClient& HttpClient::instance() {
    return Loop::current().service<HttpClient>();
}

// Gives shared ownership, where instance() returns a plain reference to the current loop's client.
std::shared_ptr<HttpClient> HttpClient::ofCurrentLoop() {
    return Loop::current().sharedService<HttpClient>();
}

HttpClient::HttpClient(Loop& loop) : loop_(loop) {
    // NOTE: libcurl's global state is set up once and never torn down: its clean-up during static
    // destruction races the TLS library's own, and the process is ending anyway.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // The static keeps the result too, so after one failed start each later construction throws as
    // well.
    if (!started) {
        throw Error("libcurl could not start");
    }
    multi_ = curl_multi_init();
    if (multi_ == nullptr) {
        throw Error("libcurl could not start");
    }
    // These hooks make libcurl announce the sockets and the timeout it waits for, which poll()
    // serves with curl_multi_socket_action. They hold a raw pointer to this client, so it must
    // stay at its address.
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Callbacks::socket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Callbacks::timer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);

    // The cookie jar that requests may ask for; everything runs on one thread, so the locks are empty.
    share_ = curl_share_init();
    // Without a share the client still works: start() then leaves cookies out and clearCookies()
    // returns early.
    if (share_ != nullptr) {
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Callbacks::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Callbacks::unlock);
    }
}

HttpClient::~HttpClient() {
    // The easy handles go before the multi handle and the share that they use. No handler is told
    // of the end.
    for (auto& [id, t] : transfers_) {
        t->cancelled = true;
        release(*t);
    }
    if (attached_) {
        loop_.removeSource(this);
    }
    curl_multi_cleanup(multi_);
    curl_share_cleanup(share_);
}

// Lower case makes the login lookup in start() independent of how the host was typed:
// "Example.COM" becomes "example.com". An address that does not parse gives an empty string.
std::string HttpClient::hostOf(const std::string& url) {
    ParsedUrl parsed(url);
    return lowerCase(parsed.part(CURLUPART_HOST).value_or(""));
}

// Builds the form used in logs and error messages: scheme, host, port if given, and path. User,
// password, query and fragment are left out.
std::string HttpClient::redact(const std::string& url) {
    ParsedUrl parsed(url);
    if (!parsed.ok) {
        return "(address that does not parse)";
    }
    std::string out = parsed.part(CURLUPART_SCHEME).value_or("") + "://" + parsed.part(CURLUPART_HOST).value_or("");
    if (auto port = parsed.part(CURLUPART_PORT)) {
        out += ":" + *port;
    }
    return out + parsed.part(CURLUPART_PATH).value_or("/");
}

// The checks come first, so a bad method or header throws before there is anything to undo. No
// handler is called from here; the first call, onOpen, comes from a later poll().
HttpClient::TransferId HttpClient::start(const URLRequest& request, Handler handler) {
    const std::string& method = request.method;
    if (method != URLRequestMethod::GET && method != URLRequestMethod::POST && method != URLRequestMethod::HEAD) {
        throw Error("HTTP method '" + method + "' is not supported");
    }
    for (const auto& h : request.requestHeaders) {
        checkHeader(h);
    }
    if (method == URLRequestMethod::POST && std::holds_alternative<std::string>(request.data)) {
        checkHeader({"Content-Type", request.contentType});
    }

    const Settings& settings = Settings::instance();
    std::string url = request.url;
    std::string body;
    // Variables are encoded and a string is taken as it is; any other kind of data leaves the body
    // empty.
    if (const auto* vars = std::get_if<URLVariables>(&request.data)) {
        body = vars->encode();
    } else if (const auto* text = std::get_if<std::string>(&request.data)) {
        body = *text;
    }
    bool hasData = !std::holds_alternative<std::monostate>(request.data);
    // GET and HEAD carry their data in the query, which must stand before the fragment:
    // "/a?x=1#top" with "y=2" becomes "/a?x=1&y=2#top".
    if (method != URLRequestMethod::POST && hasData && !body.empty()) {
        std::size_t hash = url.find('#');
        std::string fragment = hash == std::string::npos ? std::string() : url.substr(hash);
        url.resize(url.size() - fragment.size());
        url += (url.find('?') == std::string::npos ? "?" : "&") + body + fragment;
    }

    // The login comes from URLRequestDefaults only, never from the address itself.
    ParsedUrl parsed(url);
    if (parsed.ok && (parsed.part(CURLUPART_USER) || parsed.part(CURLUPART_PASSWORD))) {
        Log::warning("HTTP: credentials in the address {} are ignored", redact(url));
        parsed.clear(CURLUPART_USER);
        parsed.clear(CURLUPART_PASSWORD);
        url = parsed.part(CURLUPART_URL).value_or(url);
    }

    auto t = std::make_shared<Transfer>();
    t->id = nextId_++;
    t->handler = std::move(handler);
    t->logUrl = redact(url);
    t->method = method;
    t->followRedirects = request.followRedirects;
    // Settings are outside input too: out-of-range numbers fall back to the defaults or are capped.
    double maxBytes = settings.getNumber("http.maxResponseBytes", kDefaultMaxResponseBytes);
    // Written as a negated comparison so that NaN, for which each comparison is false, also falls
    // back to the default.
    if (!(maxBytes >= 1) || !std::isfinite(maxBytes)) {
        maxBytes = kDefaultMaxResponseBytes;
    }
    t->maxBytes = static_cast<std::uint64_t>(std::min(maxBytes, kMaxResponseBytesCap));
    double timeout =
        request.timeoutMs > 0 ? request.timeoutMs : settings.getNumber("http.timeoutMs", kDefaultTimeoutMs);
    // A request timeout of 0.5 passes the test above but ends here at the default. Cast to long it
    // would be 0, which libcurl takes as no limit at all.
    if (!(timeout >= 1) || !std::isfinite(timeout)) {
        timeout = kDefaultTimeoutMs;
    }
    timeout = std::min(timeout, kTimeoutCapMs);

    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        throw Error("libcurl could not make a transfer");
    }
    t->easy = easy;
    // libcurl copies string options such as this one, so local strings will do. It does not copy
    // the error buffer, the callback data or the header list, which is why those live in the
    // Transfer.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Lets readFinished() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Both the first address and redirect targets are held to HTTP and HTTPS; libcurl supports
    // other schemes, such as local files, and would otherwise accept them.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Limits the whole transfer, redirects included, not the silence between two packets.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (auto caFile = settings.getString("http.caFile"); !caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    }
    // Stops early when the server declares too great a length; write() enforces the same limit on
    // the bytes that really arrive.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBytes));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Callbacks::header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Callbacks::write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());

    if (method == URLRequestMethod::HEAD) {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method == URLRequestMethod::POST) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before the copy is made: COPYPOSTFIELDS then copies that many
        // bytes, where it would otherwise stop at the first NUL. The copy is needed because body
        // is a local.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
        // A Content-Type among the request's own headers wins; adding ours too would send the
        // header twice.
        bool ownType = std::any_of(request.requestHeaders.begin(), request.requestHeaders.end(),
                                   [](const auto& h) { return HttpHeaders::sameName(h.name, "Content-Type"); });
        if (!ownType) {
            std::string type = std::holds_alternative<URLVariables>(request.data) || request.contentType.empty()
                                   ? std::string("application/x-www-form-urlencoded")
                                   : request.contentType;
            t->headerList = curl_slist_append(t->headerList, ("Content-Type: " + type).c_str());
        }
        // Sends the body at once instead of waiting for a "100 Continue" that servers rarely send.
        t->headerList = curl_slist_append(t->headerList, "Expect:");
    }
    for (const auto& h : request.requestHeaders) {
        // "Name;" is libcurl's way to send a header with an empty value.
        std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    if (t->headerList != nullptr) {
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    }

    // Both the request and the global defaults must allow a login, and one must be known for this
    // host.
    if (request.authenticate && URLRequestDefaults::authenticate()) {
        if (auto login = URLRequestDefaults::loginFor(hostOf(url))) {
            // Sent at once rather than after a challenge: one round trip per request, not two.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(easy, CURLOPT_USERNAME, login->user.c_str());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, login->password.c_str());
            // libcurl then keeps them from any other host (or port, or scheme) a redirect leads to.
            curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
        }
    }

    // A request that does not ask for cookies neither reads nor changes the shared jar.
    if (request.manageCookies && share_ != nullptr) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
        curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }

    // Adding the handle makes libcurl set its timer, and that timer gets the transfer going in a
    // later poll(). On failure the handle never joined multi_, so it is cleaned up directly.
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        t->easy = nullptr;
        throw Error("libcurl refused a transfer");
    }
    attach();
    transfers_.emplace(t->id, t);
    return t->id;
}

void HttpClient::attach() {
    if (!attached_) {
        loop_.addSource(this);
        attached_ = true;
    }
}

void HttpClient::detachIfIdle() {
    // An idle client is no source of its loop, so an idle loop polls nothing for it.
    if (transfers_.empty() && attached_) {
        loop_.removeSource(this);
        attached_ = false;
    }
}

void HttpClient::clearCookies() {
    if (share_ == nullptr) {
        return;
    }
    // No request is made: a temporary handle joins the share, and setting the "ALL" command clears
    // the jar at once.
    CURL* easy = curl_easy_init();
    if (easy != nullptr) {
        curl_easy_setopt(easy, CURLOPT_SHARE, share_);
        curl_easy_setopt(easy, CURLOPT_COOKIELIST, "ALL");
        curl_easy_cleanup(easy);
    }
}

// The handle must leave multi_ before it is cleaned up. Clearing the pointer makes a second call
// harmless.
void HttpClient::release(Transfer& t) {
    if (t.easy != nullptr) {
        curl_multi_remove_handle(multi_, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
}

// Returns false for an unknown id and for a transfer that already finished, since deliver()
// removes it before onDone. Handlers may call this, because they run from deliver() and not inside
// a libcurl callback.
bool HttpClient::cancel(TransferId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) {
        return false;
    }
    // This copy keeps the Transfer alive after the erase, as release() still needs it.
    std::shared_ptr<Transfer> t = it->second;
    t->cancelled = true;
    transfers_.erase(it);
    release(*t);
    detachIfIdle();
    return true;
}

void HttpClient::collectFds(std::vector<pollfd>& fds) const {
    for (const auto& [fd, what] : sockets_) {
        short events = 0;
        if (what == CURL_POLL_IN || what == CURL_POLL_INOUT) {
            events |= POLLIN;
        }
        if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT) {
            events |= POLLOUT;
        }
        fds.push_back(pollfd{fd, events, 0});
    }
}

double HttpClient::nextDeadline() const {
    // libcurl counts in real time. A fake loop clock must not be pushed on by it: there the loop polls
    // us every turn, and runUntil turns often enough in real time.
    if (!timerDue_ || loop_.fakeClock() != nullptr) {
        return std::numeric_limits<double>::infinity();
    }
    // Converts libcurl's real-time deadline to the loop's clock: 30 ms left at loop time 1000
    // gives 1030, and an overdue timer gives 1000.
    double left = std::chrono::duration<double, std::milli>(*timerDue_ - SteadyClock::now()).count();
    return loop_.now() + std::max(0.0, left);
}

void HttpClient::poll() {
    int running = 0;
    if (!sockets_.empty()) {
        std::vector<pollfd> fds;
        collectFds(fds);
        // A zero timeout only asks what is ready now and does not wait.
        if (::poll(fds.data(), fds.size(), 0) > 0) {
            for (const auto& p : fds) {
                // An earlier action may have closed this socket.
                if (p.revents == 0 || sockets_.count(p.fd) == 0) {
                    continue;
                }
                int mask = 0;
                // A hang-up counts as readable, so that libcurl reads on and finds the end of the
                // stream itself.
                if ((p.revents & (POLLIN | POLLHUP)) != 0) {
                    mask |= CURL_CSELECT_IN;
                }
                if ((p.revents & POLLOUT) != 0) {
                    mask |= CURL_CSELECT_OUT;
                }
                if ((p.revents & (POLLERR | POLLNVAL)) != 0) {
                    mask |= CURL_CSELECT_ERR;
                }
                curl_multi_socket_action(multi_, p.fd, mask, &running);
            }
        }
    }
    if (timerDue_ && SteadyClock::now() >= *timerDue_) {
        // Cleared before the call, because libcurl may set a new timer during it, and clearing
        // afterwards would lose that one.
        timerDue_.reset();
        curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    readFinished();

    // Handlers may start or cancel transfers and so change transfers_, which would upset a direct
    // loop over it. The shared copies also keep each Transfer alive through its deliver(); a
    // transfer started meanwhile has its turn in the next poll().
    std::vector<std::shared_ptr<Transfer>> current;
    current.reserve(transfers_.size());
    for (const auto& [id, t] : transfers_) {
        current.push_back(t);
    }
    for (const auto& t : current) {
        deliver(*t);
    }
}

// Only marks transfers as finished. Both values are copied now because a message is no longer
// valid once its handle is removed.
void HttpClient::readFinished() {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        char* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        if (auto* t = reinterpret_cast<Transfer*>(priv)) {
            t->finished = true;
            t->code = msg->data.result;
        }
    }
}

// Hands on what the callbacks recorded since the last turn. A handler may cancel its own transfer,
// which clears t.easy, so cancelled is checked again before the handle is used.
void HttpClient::deliver(Transfer& t) {
    if (t.cancelled) {
        return;
    }
    if (!t.openSent) {
        t.openSent = true;
        if (t.handler.onOpen) {
            t.handler.onOpen();
        }
        if (t.cancelled) {
            return;
        }
    }
    // A transfer can finish without a header block judged final, for example when the redirect
    // limit is reached, so finished counts as well.
    if (!t.responseSent && (t.headersDone || t.finished)) {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        // Zero means that no answer came, as with a refused connection; onResponse and onProgress
        // are then skipped and only onDone follows.
        if (status != 0) {
            t.responseSent = true;
            Response response;
            response.status = static_cast<int>(status);
            response.headers = t.headers;
            char* effective = nullptr;
            curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective);
            response.url = effective != nullptr ? effective : "";
            if (t.handler.onResponse) {
                t.handler.onResponse(response);
            }
            if (t.cancelled) {
                return;
            }
        }
    }
    // Several chunks that arrive in one turn make one report: two of 4096 bytes give a single call
    // with 8192.
    if (t.responseSent && t.body.size() > t.reported) {
        t.reported = t.body.size();
        curl_off_t length = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (t.handler.onProgress) {
            // An unknown length, -1 from libcurl, is passed on as 0.
            t.handler.onProgress(t.reported, length > 0 ? static_cast<std::uint64_t>(length) : 0);
        }
        if (t.cancelled) {
            return;
        }
    }
    if (t.finished) {
        // The result is taken while the easy handle still exists. The transfer then leaves the map
        // before onDone, so that handler finds it gone and may start a new one, which attaches the
        // client again.
        Result result = resultOf(t);
        transfers_.erase(t.id);
        release(t);
        detachIfIdle();
        if (t.handler.onDone) {
            t.handler.onDone(result);
        }
    }
}

// Moves the body out of the transfer, so it can be called only once for each.
HttpClient::Result HttpClient::resultOf(Transfer& t) {
    Result r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    r.body = std::move(t.body);
    // Prefers the text libcurl wrote for this very transfer and falls back to the general one for
    // the code.
    std::string detail = t.errorText[0] != '\0' ? std::string(t.errorText) : curl_easy_strerror(t.code);
    std::string streamError = "Error #2032: Stream Error. URL: " + t.logUrl;

    // Tested first, because the refusal in write() reaches us as an ordinary write error, which
    // would otherwise count as a network failure. The partial body is dropped.
    if (t.tooLarge || t.code == CURLE_FILESIZE_EXCEEDED) {
        r.outcome = Outcome::TooLarge;
        r.message = streamError + " (the answer is too large)";
        r.body.clear();
    } else if (t.code == CURLE_OK) {
        // For libcurl an answer such as 404 is a success, so the status decides here. The body is
        // kept, so that the caller can read the server's error page.
        if (r.status >= 400) {
            r.outcome = Outcome::HttpError;
            r.message = streamError + " (HTTP " + std::to_string(r.status) + ")";
        }
    } else if (t.code == CURLE_OPERATION_TIMEDOUT) {
        r.outcome = Outcome::Timeout;
        r.message = streamError + " (timed out)";
    } else if (isSecurityFailure(t.code)) {
        r.outcome = Outcome::Security;
        r.message = "Error #2048: Security sandbox violation: " + t.logUrl + " (" + detail + ")";
    } else {
        r.outcome = Outcome::Network;
        r.message = streamError + " (" + detail + ")";
    }
    if (r.outcome != Outcome::Success) {
        Log::warning("HTTP {} {} failed: {}", t.method, t.logUrl,
                     r.outcome == Outcome::HttpError ? "HTTP " + std::to_string(r.status) : detail);
    }
    return r;
}

} // namespace platform
