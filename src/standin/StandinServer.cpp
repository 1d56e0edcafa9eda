#include "standin/StandinServer.h"

#include "standin/PromotionWindow.h"

#include "standin/ContentActions.h"
#include "standin/DeckActions.h"
#include "standin/DuelActions.h"
#include "standin/FriendsActions.h"
#include "standin/GameSessionActions.h"
#include "standin/HomeActions.h"
#include "standin/HttpError.h"
#include "standin/JsonReply.h"
#include "standin/NewPlayerActions.h"
#include "standin/PlayerControl.h"
#include "standin/PlayerDataActions.h"
#include "standin/PlayerOptionsActions.h"
#include "standin/PlayerRecordActions.h"
#include "standin/RealtimeAddressFiles.h"
#include "standin/ServerPictures.h"
#include "standin/ShellActions.h"
#include "standin/StartupActions.h"

#include "platform/core/JsonText.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>

namespace standin {
namespace {

// Used while the constructor's members are set up, as it gives the database its path. Missing
// parents are created too, but only the last folder gets the narrow permissions, and a folder that
// already exists keeps its own.
std::filesystem::path prepareDataDir(const std::filesystem::path& dir) {
    if (dir.empty()) {
        throw std::invalid_argument("The stand-in needs a data folder");
    }
    // The folder holds the players' password hashes and sessions: only its owner may look in, whatever the umask.
    if (!std::filesystem::exists(dir)) {
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    }
    return dir / "standin.sqlite";
}

// Throws with the file's name when it cannot be read or parsed.
nlohmann::json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("Cannot read {}", file.string()));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    std::optional<nlohmann::json> value = platform::JsonText::tryDecode(text, &error);
    if (!value) {
        throw std::runtime_error(fmt::format("{} is not JSON: {}", file.string(), error));
    }
    // The move is needed to avoid a copy: the value inside the optional is not moved out by a
    // plain return.
    return std::move(*value);
}

// Machine-readable codes for answers that come without a body of their own; an unlisted status
// such as 500 becomes "http_500".
std::string statusCode(int status) {
    switch (status) {
    case 400:
        return "bad_request";
    case 404:
        return "not_found";
    case 405:
        return "method_not_allowed";
    case 413:
        return "payload_too_large";
    case 415:
        return "bad_content_type";
    case 414:
        return "uri_too_long";
    default:
        return fmt::format("http_{}", status);
    }
}

// The human text beside statusCode(); a status without its own sentence gets one like "HTTP status
// 500".
std::string statusText(int status) {
    switch (status) {
    case 400:
        return "The request is malformed";
    case 404:
        return "Nothing answers this path";
    case 413:
        return "The body is larger than the stand-in accepts";
    case 414:
        return "The address is longer than the stand-in accepts";
    default:
        return fmt::format("HTTP status {}", status);
    }
}

// At most 200 characters of outside text, control characters shown as "?", so that a log line stays one line.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text.substr(0, 200)) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and turn
        // into "?". With it, they pass through unchanged.
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
    }
    return out;
}

// The gateway action of the request being served on this thread, for its log line.
thread_local std::string currentAction;

// applyFault() sets this header, and the error handler reads it to leave a faulted answer as it
// is, even one with an empty body.
constexpr const char* faultHeader = "X-Standin-Fault";

// Throws for a host that is not loopback, so the server is never built on one. "localhost" becomes
// the IPv4 address, which fixes the family that is listened on and the address shown in baseUrl().
std::string checkedHost(const std::string& host) {
    if (!StandinServer::isLoopbackHost(host)) {
        throw std::invalid_argument(fmt::format("The stand-in listens on loopback only, not on {}", host));
    }
    return host == "localhost" ? "127.0.0.1" : host;
}

} // namespace

std::filesystem::path StandinServer::defaultAssetsDir() {
    // Installed, the assets are in <prefix>/share/dozuzezo/standin beside <prefix>/bin; a program in the
    // build folder uses the checkout's.
    std::error_code error;
    // The link names the running program. When it cannot be read, `error` is set and the test
    // below falls through to the folder fixed at build time.
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Two steps up from the program: /opt/x/bin/prog leads to /opt/x/share/dozuzezo/standin.
    std::filesystem::path installed = self.parent_path().parent_path() / "share" / "dozuzezo" / "standin";
    if (!error && std::filesystem::is_directory(installed, error)) {
        return installed;
    }
    return DOZ_STANDIN_ASSETS_DIR;
}

bool StandinServer::isLoopbackHost(std::string_view host) {
    if (host == "localhost") {
        return true;
    }
    // inet_pton needs a terminated string, which a string_view does not promise.
    std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6);
    }
    return false;
}

// Zero or negative settings are raised to values that still work: at least one connection, at
// least 1 ms for a request, and a slow-request mark not below 0. The byte and line limits pass as
// given.
BoundedServer::Limits StandinServer::serverLimits(const Options& options) {
    BoundedServer::Limits limits;
    limits.maxBodyBytes = options.maxBodyBytes;
    limits.maxConnections = std::max<std::size_t>(1, options.maxConnections);
    limits.slowRequest = std::chrono::milliseconds(std::max(0, options.slowRequestMs));
    limits.stream.requestTimeout = std::chrono::milliseconds(std::max(1, options.requestTimeoutMs));
    limits.stream.maxHeaderBytes = options.maxHeaderBytes;
    limits.stream.maxHeaderLines = options.maxHeaderLines;
    return limits;
}

// Members are built in the order the class declares them, and many take references to others, such
// as database_, players_ and sessions_, so a new member must be declared after those it uses in
// its constructor. The clock, the base URL and the packs are handed over as functions, so the
// parts read the value of the moment. An empty contentDir means "content" beside the assets
// folder: /a/standin gives /a/content. Empty key file options fall back to files in the data
// folder.
StandinServer::StandinServer(Options options)
    : options_(std::move(options)), host_(checkedHost(options_.host)), database_(prepareDataDir(options_.dataDir)),
      sessions_(database_, options_.sessionIdleSeconds, [this] { return clock_.now(); }), data_(database_),
      log_(5000, options_.logBytes), gateway_(sessions_, scripts_),
      content_(std::make_shared<const content::GameContent>(content::GameContent::read(
          options_.contentDir.empty() ? (options_.assetsDir / ".." / "content").lexically_normal()
                                      : options_.contentDir))),
      staticFiles_(options_.staticDir.empty() ? options_.assetsDir / "static" : options_.staticDir),
      translations_(options_.assetsDir / "i18n"), control_(log_, faults_, scripts_, data_, sessions_, clock_),
      players_(database_, content_, [this] { return clock_.now(); }),
      login_(players_, sessions_, data_,
             LoginSecret::fromKeyFile(options_.loginKeyFile.empty() ? options_.dataDir / "login.key"
                                                                    : options_.loginKeyFile),
             {options_.passwordIterations, options_.realtimeTokenKey}),
      facebook_(database_, login_.hasher(), [this] { return clock_.now(); }),
      facebookLogin_(players_, sessions_, login_, facebook_),
      friendsStore_(database_, players_, [this] { return clock_.now(); }), friends_(sessions_, friendsStore_),
      cardStats_(database_, players_),
      leagues_(
          database_, content_, [this] { return clock_.now(); }, options_.seasonSeconds),
      rankings_(
          database_, [this] { return clock_.now(); }, options_.rankingPeriodSeconds),
      history_(database_, [this] { return clock_.now(); }), daily_(players_), levels_(players_),
      boosters_(database_, players_, options_.shopSeed), chests_(database_, players_, boosters_),
      sharing_(database_, players_, [this] { return clock_.now(); }),
      offerWall_(database_, players_, [this] { return clock_.now(); }), avatars_(database_), pictures_(content_),
      storeReceipts_(KeyFile::readOrMake(
          options_.storeKeyFile.empty() ? options_.dataDir / "store.key" : options_.storeKeyFile, "store key")),
      store_(
          database_, storeReceipts_, [this] { return plixPacks(); }, [this] { return clock_.now(); },
          options_.googleLicenceKey),
      bank_(
          database_, store_, storeReceipts_, [this] { return plixPacks(); }, [this] { return clock_.now(); },
          options_.bank),
      google_(database_, [this] { return clock_.now(); }),
      gameCenter_(database_, options_.dataDir / "gamecenter.pem", [this] { return clock_.now(); }),
      identities_(players_, sessions_, login_, google_, gameCenter_), server_(serverLimits(options_)) {
    loadDefaults();
    // Each group of gateway actions registers its handlers here, before the server starts.
    StartupActions::install(gateway_, data_);
    GameSessionActions::install(gateway_, data_, sessions_);
    ContentActions::install(gateway_, data_, sessions_, content_);
    // The tick of a player's app keeps it on line for its friends, as the friends poll does.
    ShellActions::install(gateway_, data_, [this](const std::string& sessionId) { friends_.seen(sessionId); });
    DuelActions::install(gateway_, data_);
    login_.install(gateway_);
    identities_.install(gateway_);
    facebookLogin_.install(gateway_);
    // facebookLogin_ is built on facebook_, so the question in the other direction, whether a user
    // has a player, is linked afterwards by a callback.
    facebook_.setLinked([this](const std::string& user) { return facebookLogin_.playerOf(user).has_value(); });
    // The address, the daily block and the waiting booster are asked at call time. A player with
    // no booster waiting gets JSON false instead of a missing value.
    PlayerDataActions::install(
        gateway_, data_, sessions_, players_, login_, content_, [this] { return baseUrl(); },
        [this](std::int64_t player) { return daily_.block(player); },
        [this](std::int64_t player) { return boosters_.pending(player).value_or(nlohmann::json(false)); },
        options_.googleLicenceKey);
    PlayerRecordActions::install(gateway_, sessions_, players_);
    NewPlayerActions::install(gateway_, sessions_, players_);
    daily_.install(gateway_, data_, sessions_);
    levels_.install(gateway_, sessions_);
    boosters_.install(gateway_, sessions_);
    chests_.install(gateway_, sessions_);
    sharing_.install(gateway_, sessions_, [this] { return baseUrl(); });
    PromotionWindow::install(gateway_, data_, [this] { return clock_.now(); });
    // Worked out at each question from the record and the clock, so moving the clock can open or
    // close the promotion without a restart.
    boosters_.setPromotion(
        [this] { return PromotionWindow::state(data_.get("promotion"), clock_.now()).value("active", false); });
    DeckActions::install(gateway_, sessions_, players_);
    PlayerOptionsActions::install(gateway_, sessions_, players_, login_, avatars_);
    HomeActions::install(gateway_, data_, sessions_, players_, &leagues_);
    players_.readDefinesFrom([this] { return data_.get("defines"); });
    control_.onReset([this] {
        players_.removeAll();
        boosters_.reseed();
    });
    // What the real-time server's reports may do to the other parts. The hooks are moved into
    // RealtimeReports further down, so one assigned after that move would have no effect.
    RealtimeReports::Hooks reportHooks;
    reportHooks.credit = [this](std::int64_t player, std::int64_t cash, std::int64_t xp) {
        // The level is derived from the experience, so the player is read before and after the
        // credit. The result is true only when the level rose, and false for a player who is not
        // found.
        const std::optional<Players::Player> before = players_.find(player);
        players_.credit(player, cash, xp);
        const std::optional<Players::Player> after = players_.find(player);
        return before && after && players_.level(after->xp).niveau > players_.level(before->xp).niveau;
    };
    // Logins and logouts on the real-time server are the friends' online state; its duels look their challenge up.
    reportHooks.presence = [this](std::int64_t player, bool online, std::int64_t sfsId) {
        // An id of zero or less stands for none and is passed on as an empty optional.
        friendsStore_.setOnline(player, online, sfsId > 0 ? std::optional<std::int64_t>(sfsId) : std::nullopt);
    };
    reportHooks.challenge = [this](std::int64_t idDefi) { return friendsStore_.challengeRecord(idDefi); };
    reportHooks.played = [this](std::int64_t idDefi) { friendsStore_.endChallenge(idDefi); };
    // A side's player the stand-in does not know (a token issued for tests) has no figures to keep.
    reportHooks.duelCards = [this](std::int64_t player, const std::vector<CardStatsActions::DuelCard>& cards) {
        if (players_.exists(player)) {
            cardStats_.recordDuel(player, cards);
        }
    };
    // What the real-time server plays a player with, asked at each "lobby" (the token may be older than the deck).
    reportHooks.player = [this](std::int64_t player) -> std::optional<nlohmann::json> {
        const auto p = players_.find(player);
        if (!p) {
            return std::nullopt;
        }
        nlohmann::json cards = nlohmann::json::array();
        for (const auto& card : players_.chosenCards(player)) {
            cards.push_back(card.cardId);
        }
        nlohmann::json facts{
            {"cards", cards}, {"admin", p->admin}, {"emotes", players_.items(player, "emote")}, {"lang", p->lang}};
        // A player without a standing gets the facts without these two fields.
        if (const auto standing = leagues_.standing(player)) {
            facts["ligue"] = standing->ligue;
            facts["position"] = standing->position;
        }
        return facts;
    };
    reportHooks.leaguePoints = [this](std::int64_t player, int result) { return leagues_.credit(player, result); };
    reportHooks.leagueStatus = [this](std::int64_t player) { return leagues_.takeStatus(player); };
    reportHooks.balances = [this](std::int64_t player) -> std::optional<nlohmann::json> {
        if (!players_.exists(player)) {
            return std::nullopt;
        }
        // The same figures as HomeActions gives, under the names used in this reply.
        nlohmann::json now = HomeActions::balances(players_, player);
        return nlohmann::json{{"newCash", now["cash"]},
                              {"newCoins", now["coins"]},
                              {"energyInfos", now["energyInfos"]},
                              {"xpInfos", now["xpInfos"]}};
    };
    // Empty both for a mode that is not ranked and for a player who has no rating yet.
    reportHooks.rating = [this](std::int64_t player, const std::string& mode) -> std::optional<std::int64_t> {
        if (!Rankings::ranked(mode)) {
            return std::nullopt;
        }
        const auto rating = rankings_.rating(player);
        return rating ? std::optional(rating->elo) : std::nullopt;
    };
    // A duel on record moves the ratings, enters both histories and counts towards the trophies.
    reportHooks.finished = [this](const RealtimeReports::Result& result) {
        // The ratings and the history take the whole result first; the loop then counts trophies
        // only for sides whose player exists here.
        rankings_.record(result);
        history_.record(result);
        for (const auto& side : result.sides) {
            if (!side.player || !players_.exists(*side.player)) {
                continue;
            }
            ContentActions::addProgress(*content_, data_, *side.player, "duels", 1);
            // Result 0 counts as a win. A won "defi" adds one to "duels", "victoires" and
            // "defis_gagnes"; any other result adds to "duels" alone.
            if (side.result == 0) {
                ContentActions::addProgress(*content_, data_, *side.player, "victoires", 1);
                if (result.mode == "defi") {
                    ContentActions::addProgress(*content_, data_, *side.player, "defis_gagnes", 1);
                }
            }
        }
    };
    // The match result brings the duel trophies' progress up to date in the app ("refresh_progress").
    reportHooks.trophies = [this](std::int64_t player) -> std::optional<nlohmann::json> {
        nlohmann::json events = nlohmann::json::array();
        for (const nlohmann::json& trophee : content_->trophees()) {
            const std::string counted = trophee.value("compte", std::string());
            // These are the three counters that the finished hook moves. Trophies that count
            // something else are not changed by a duel, so they send no event.
            if (counted != "duels" && counted != "victoires" && counted != "defis_gagnes") {
                continue;
            }
            if (auto mine = ContentActions::tropheeFor(*content_, data_, player, trophee["id"])) {
                events.push_back(
                    {{"type", "refresh_progress"}, {"id", trophee["id"]}, {"value", (*mine)["progression"]}});
            }
        }
        return events;
    };
    realtimeAddresses_ =
        std::make_unique<RealtimeAddressFiles>(options_.realtimeHost, options_.realtimePort, options_.realtimeTokenKey);
    reportHooks.load = [this](const nlohmann::json& body) {
        realtimeAddresses_->report(RealtimeAddressFiles::parseLoad(body));
    };
    realtimeReports_ = std::make_unique<RealtimeReports>(data_, sessions_, options_.realtimeTokenKey, content_,
                                                         std::move(reportHooks));
    realtimeReports_->install(gateway_);
    push_ = std::make_unique<PushStandin>(host_);
    control_.onReset([this] { push_->clear(); });
    FriendsActions::install(gateway_, sessions_, friendsStore_);
    control_.onReset([this] { friendsStore_.clear(); });
    cardStats_.install(gateway_, data_, sessions_);
    control_.onReset([this] { cardStats_.clear(); });
    rankings_.install(gateway_, sessions_);
    leagues_.install(gateway_, sessions_);
    // The reward's "value" is credited as cash with no experience; a reward without one credits 0.
    leagues_.onReward([this](std::int64_t player, const nlohmann::json& reward) {
        players_.credit(player, reward.value("value", std::int64_t{0}), 0);
    });
    history_.install(gateway_, sessions_);
    control_.onReset([this] { history_.clear(); });
    control_.onReset([this] {
        store_.clear();
        bank_.clear();
        offerWall_.clear();
    });

    // Bodies are read by the routes within the limit (BoundedServer::readBody); this bounds any other reading.
    server_.set_payload_max_length(options_.maxBodyBytes);
    // Fills in a JSON error for failures that arrive without a body, such as a status set by the
    // HTTP library itself. An answer that has a body, or that a fault made, is left alone.
    server_.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty() || res.has_header(faultHeader)) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        JsonReply::send(res, res.status, JsonReply::error(statusCode(res.status), statusText(res.status)));
        return httplib::Server::HandlerResponse::Handled;
    }));
    // One line per answer on stderr, for whoever runs the stand-in by hand; no field values, as they hold
    // session ids and passwords.
    server_.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // The tests' control calls get no line, which keeps the output to the app's own traffic.
        if (req.path.rfind("/_control/", 0) == 0) {
            return;
        }
        std::string action;
        if (req.path == "/gateway.php") {
            // NOTE: appended, not concatenated: GCC 12 at -O3 sees an overlapping copy in a literal + string
            // (GCC bug 105329).
            action = " ";
            action += currentAction.empty() ? std::string("-") : printable(currentAction);
        }
        // The thread goes on to other requests, and one that fails before serve() would otherwise
        // be logged with this action.
        currentAction.clear();
        std::fprintf(stderr, "%s %s%s %d\n", req.method.c_str(), printable(req.path).c_str(), action.c_str(),
                     res.status);
    });
    // Comes after the objects above are made: addRoutes() dereferences realtimeAddresses_,
    // realtimeReports_ and push_.
    addRoutes();
}

// Covers an owner that never called stop(); after an earlier stop() the flag is simply set again.
StandinServer::~StandinServer() {
    stop();
}

// Read from the defines at each call, so a changed record changes the packs on sale. A list that
// is missing or not an array adds nothing.
nlohmann::json StandinServer::plixPacks() {
    // The promotional packs are store products too, registered by the app after the plain ones.
    const nlohmann::json defines = data_.get("defines");
    nlohmann::json packs = nlohmann::json::array();
    for (const char* name : {"_PLIX_PALLIER", "PROMO_PALLIERS"}) {
        const nlohmann::json list = defines.is_object() ? defines.value(name, nlohmann::json()) : nlohmann::json();
        for (const nlohmann::json& pack : list.is_array() ? list : nlohmann::json::array()) {
            packs.push_back(pack);
        }
    }
    return packs;
}

void StandinServer::loadDefaults() {
    const std::filesystem::path dataFolder = options_.assetsDir / "data";
    // The analytics file is required: readJsonFile() throws when it is missing or malformed, and
    // the constructor fails with it.
    data_.setDefault("analytics", readJsonFile(dataFolder / "analytics.json"));
    data_.setDefault("maintenance", nullptr);
}

// Makes both forms of a route from one handler: `plain` runs it with an empty body, and `withBody`
// first reads the body within the server's limits. When readBody() gives false the handler does
// not run, and the answer stays as readBody() left it.
StandinServer::Routes StandinServer::endpoint(Endpoint handler) {
    // Shared, because both closures, and the copies the library may make of them, call the same
    // handler.
    auto shared = std::make_shared<Endpoint>(std::move(handler));
    return {[this, shared](const httplib::Request& req, httplib::Response& res) { serve(req, {}, res, *shared); },
            [this, shared](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                std::string body;
                if (server_.readBody(req, res, reader, body)) {
                    serve(req, std::move(body), res, *shared);
                }
            }};
}

// The library tries the patterns of a method in the order they were added and takes the first that
// matches. The catch-all patterns therefore stand at the end, and a new route must go above the
// one for its method.
void StandinServer::addRoutes() {
    ContentActions::registerControl(server_, data_, content_);
    cardStats_.registerControl(server_);
    leagues_.registerControl(server_);
    rankings_.registerControl(server_);
    PlayerControl::registerRoutes(server_, players_, login_, daily_);
    daily_.registerControl(server_);
    realtimeAddresses_->registerRoutes(server_);
    server_.Get(RealtimeAddressFiles::kRoute, endpoint([this](const Incoming& in, httplib::Response& res) {
                                                  // The player of the session, where its duel is.
                                                  std::optional<std::int64_t> player;
                                                  const std::string session = in.sessionId();
                                                  // A missing or malformed session id, or a session
                                                  // without an integer "player", leaves `player`
                                                  // empty; an address file is still produced.
                                                  if (SessionStore::isWellFormed(session)) {
                                                      const auto id = sessions_.value(session, "player");
                                                      if (id && id->is_number_integer()) {
                                                          player = id->get<std::int64_t>();
                                                      }
                                                  }
                                                  res.set_content(realtimeAddresses_->addressFile(player),
                                                                  "application/xml");
                                              }).plain);
    realtimeReports_->registerRoutes(server_);
    FriendsActions::registerControl(server_, friendsStore_);
    push_->registerControl(server_);
    gameCenter_.registerControl(server_);
    store_.registerControl(server_);
    bank_.registerControl(server_);
    facebook_.registerControl(server_);
    // What the wall's advertisers report (an offer completed), as the tests play them.
    server_.Post(R"(/_control/offerwall/complete)", endpoint([this](const Incoming& in, httplib::Response& res) {
                                                        JsonReply::send(res, 200,
                                                                        offerWall_.serve("complete", in.body()));
                                                    }).withBody);
    server_.Post(R"(/_control/offerwall/fullscreen)", endpoint([this](const Incoming& in, httplib::Response& res) {
                                                          JsonReply::send(res, 200,
                                                                          offerWall_.serve("fullscreen", in.body()));
                                                      }).withBody);
    control_.registerRoutes(server_);

    server_.Post(R"(/store/(.+))", endpoint([this](const Incoming& in, httplib::Response& res) {
                                       // Only the part after the prefix names the route:
                                       // "/store/a/b" gives "a/b".
                                       const std::string route = in.path().substr(std::string_view("/store/").size());
                                       if (!StoreStandin::isRoute(route)) {
                                           throw HttpError(404, "not_found", "No such store route");
                                       }
                                       // LostAnswer is caught here so that the client sees a 502
                                       // with the code "lost", which the general handlers in
                                       // serve() would not give.
                                       try {
                                           JsonReply::send(res, 200, store_.serve(route, in.body()));
                                       } catch (const StoreStandin::LostAnswer&) {
                                           // The sale is made; its answer is lost on the way.
                                           JsonReply::sendError(res, 502, "lost", "The answer was lost");
                                       }
                                   }).withBody);
    server_.Post(R"(/offerwall/([a-z]+))", endpoint([this](const Incoming& in, httplib::Response& res) {
                                               const std::string route =
                                                   in.path().substr(std::string_view("/offerwall/").size());
                                               if (!OfferWallStandin::isRoute(route)) {
                                                   throw HttpError(404, "not_found", "No such offer-wall route");
                                               }
                                               JsonReply::send(res, 200, offerWall_.serve(route, in.body()));
                                           }).withBody);
    server_.Get(R"(/offerwall/wall)", endpoint([](const Incoming&, httplib::Response& res) {
                                          res.set_content(OfferWallStandin::wallPage(), "text/html; charset=utf-8");
                                      }).plain);
    server_.Get(R"(/offerwall/banner)",
                endpoint([this](const Incoming& in, httplib::Response& res) {
                    // An absent query field counts as an empty string, so banner() gets three
                    // strings in any case.
                    const auto field = [&in](std::string_view name) { return in.query().get(name).value_or(""); };
                    res.set_content(offerWall_.banner(field("user"), field("width"), field("height")), "image/png");
                }).plain);
    server_.Get(R"(/offerwall/fullscreen)",
                endpoint([this](const Incoming& in, httplib::Response& res) {
                    res.set_content(offerWall_.fullScreenPage(in.query().get("user").value_or("")),
                                    "text/html; charset=utf-8");
                }).plain);
    // The pattern sets no limit on length; longUrl() refuses codes of more than 18 digits, so
    // these are a 404 like unknown ones.
    server_.Get(R"(/s/([0-9]+))", endpoint([this](const Incoming& in, httplib::Response& res) {
                                      const auto target =
                                          sharing_.longUrl(in.path().substr(std::string_view("/s/").size()));
                                      if (!target) {
                                          throw HttpError(404, "not_found", "No such short link");
                                      }
                                      res.set_redirect(*target);
                                  }).plain);
    // The configured root becomes part of the pattern, so its characters are read as a regular
    // expression. The pattern accepts any lowercase name before "_callback.php", and reportOf()
    // then decides which names are real reports.
    server_.Post(options_.bank.root + R"(/mobile/[a-z]+_callback\.php)",
                 endpoint([this](const Incoming& in, httplib::Response& res) {
                     const std::string report = bank_.reportOf(in.path());
                     if (report.empty()) {
                         throw HttpError(404, "not_found", "No such bank report");
                     }
                     JsonReply::send(res, 200, bank_.handle(report, in.form()));
                 }).withBody);

    // One handler for both methods: GET uses the form without a body, and POST the one that reads
    // it.
    auto gateway = endpoint([this](const Incoming& in, httplib::Response& res) { gateway_.handle(in, res); });
    server_.Get(R"(/gateway\.php)", gateway.plain);
    server_.Post(R"(/gateway\.php)", gateway.withBody);

    // HEAD comes through the GET route; the library leaves the body out.
    auto connect = endpoint([](const Incoming&, httplib::Response& res) { res.set_content("OK", "text/plain"); });
    server_.Get(R"(/check_connect\.php)", connect.plain);
    server_.Post(R"(/check_connect\.php)", connect.withBody);

    auto translations = endpoint([this](const Incoming& in, httplib::Response& res) { translations_.serve(in, res); });
    server_.Get(R"(/i18n/toXML\.php)", translations.plain);
    server_.Post(R"(/i18n/toXML\.php)", translations.withBody);

    server_.Get(R"(/checksum\.php)",
                endpoint([this](const Incoming& in, httplib::Response& res) { staticFiles_.checksum(in, res); }).plain);

    auto friends = endpoint([this](const Incoming& in, httplib::Response& res) { friends_.handle(in, res); });
    server_.Get(R"(/tick_amis\.php)", friends.plain);
    server_.Post(R"(/tick_amis\.php)", friends.withBody);

    auto google = endpoint([this](const Incoming& in, httplib::Response& res) { google_.serve(in, res); });
    server_.Get(R"(/o/oauth2/.*|/oauth2/.*)", google.plain);
    server_.Post(R"(/o/oauth2/.*|/oauth2/.*)", google.withBody);
    auto gameCenter = endpoint([this](const Incoming& in, httplib::Response& res) { gameCenter_.serve(in, res); });
    server_.Get(R"(/gamecenter/.*)", gameCenter.plain);
    server_.Post(R"(/gamecenter/.*)", gameCenter.withBody);
    auto graph = endpoint([this](const Incoming& in, httplib::Response& res) { facebook_.serve(in, res); });
    server_.Get(R"(/graph/.*)", graph.plain);
    server_.Post(R"(/graph/.*)", graph.withBody);

    auto push = endpoint([this](const Incoming& in, httplib::Response& res) { push_->serve(in, res); });
    server_.Get(R"(/push/.*)", push.plain);
    server_.Post(R"(/push/.*)", push.withBody);

    // Pictures and avatars have to be registered before the ".*" below, or the static files would
    // be asked for them.
    server_.Get(ServerPictures::kRoute,
                endpoint([this](const Incoming& in, httplib::Response& res) { pictures_.serve(in, res); }).plain);
    server_.Get(AvatarStore::kRoute,
                endpoint([this](const Incoming& in, httplib::Response& res) { avatars_.serve(in, res); }).plain);
    // The last GET pattern: whatever no route above claimed is looked up among the static files.
    server_.Get(".*",
                endpoint([this](const Incoming& in, httplib::Response& res) { staticFiles_.serve(in, res); }).plain);
    auto nothing = endpoint([](const Incoming& in, httplib::Response&) {
        throw HttpError(404, "not_found", fmt::format("Nothing answers {} {}", in.method(), in.path()));
    });
    server_.Post(".*", nothing.withBody);
    server_.Put(".*", nothing.withBody);
    // A DELETE may come with or without a body, and the library keeps separate handlers for the
    // two, so both are registered.
    server_.Delete(".*", nothing.plain);
    server_.Delete(".*", nothing.withBody);
}

// The common path of the endpoint() routes. Reading the request is inside the try as well, so a
// request that Incoming refuses also ends in a JSON error.
void StandinServer::serve(const httplib::Request& req, std::string body, httplib::Response& res,
                          const Endpoint& handler) {
    try {
        Incoming incoming(req, std::move(body));
        // Kept for the logger, which runs on this thread after the answer is made.
        currentAction = incoming.formField("action").value_or("");
        // Logged before the faults, so a request that a fault swallows still shows in the log.
        log_.add(req.path, incoming.logText(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count(),
                                            options_.logValues));
        // Faults are applied in the order given. A delay that ran its full time lets the next
        // fault, and at last the handler, go on; a fault that has made the answer ends the request
        // here.
        for (const auto& fault : faults_.take(req.path, incoming.formField("action").value_or(""))) {
            if (applyFault(fault, res)) {
                return;
            }
        }
        handler(incoming, res);
    } catch (const HttpError& e) {
        // Caught before the general handler, so that the thrower's own status and code reach the
        // client.
        JsonReply::sendError(res, e.status(), e.code(), e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dozuzezo-standin: %s %s failed: %s\n", req.method.c_str(), req.path.c_str(), e.what());
        JsonReply::sendError(res, 500, "internal", fmt::format("The stand-in failed: {}", e.what()));
    } catch (...) {
        JsonReply::sendError(res, 500, "internal", "The stand-in failed");
    }
}

// Gives true when the fault has made the answer and the handler must not run. The header is set
// for every kind, so even a merely delayed answer shows what was done to it.
bool StandinServer::applyFault(const FaultTable::Fault& fault, httplib::Response& res) {
    res.set_header(faultHeader, FaultTable::kindName(fault.kind));
    switch (fault.kind) {
    case FaultTable::Kind::Delay:
        // A true result means that the whole delay passed; false means that the server is
        // stopping, and the client is told so.
        if (waitUnlessStopping(fault.delayMs)) {
            return false;
        }
        JsonReply::sendError(res, 503, "stopping", "The stand-in is stopping");
        return true;
    // The answer is the same whether the time ran out or the server is stopping, so the result of
    // the wait is not used.
    case FaultTable::Kind::Hang:
        // No answer until the client gives up; the wait is bounded so that the thread comes back.
        waitUnlessStopping(fault.maxMs);
        JsonReply::sendError(res, 504, "no_answer", "The stand-in was told not to answer");
        return true;
    case FaultTable::Kind::Status:
        res.status = fault.status;
        res.set_content(fault.body.empty() ? "Internal Server Error" : fault.body, "text/plain");
        return true;
    // The status is the fault's own, so a client can be given HTML under a status that promises
    // success.
    case FaultTable::Kind::NotJson:
        res.status = fault.status;
        res.set_content(fault.body.empty() ? "<html><body><b>Fatal error</b>: stand-in fault</body></html>"
                                           : fault.body,
                        "text/html");
        return true;
    // Leaves the body empty on purpose; the fault header keeps the error handler from adding one.
    case FaultTable::Kind::Unavailable:
        res.status = 503;
        return true;
    }
    return false;
}

// wait_for() gives the value of its condition, true when stopping, so the result is reversed: true
// after the full time, false when stop() cut it short or came first. The lock is released during
// the wait, so several requests can wait together.
bool StandinServer::waitUnlessStopping(int ms) {
    std::unique_lock lock(stopMutex_);
    return !stopSignal_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

// To be called before run() and before baseUrl() is used. Port 0 asks the system for a free port,
// and port_ then holds the one it gave.
int StandinServer::bind() {
    if (options_.port == 0) {
        port_ = server_.bind_to_any_port(host_);
        if (port_ < 0) {
            throw std::runtime_error(fmt::format("Cannot listen on {}", host_));
        }
    } else {
        if (!server_.bind_to_port(host_, options_.port)) {
            throw std::runtime_error(fmt::format("Cannot listen on {} port {}", host_, options_.port));
        }
        port_ = options_.port;
    }
    // Done after either way of binding, since it works on the socket that now exists.
    server_.widenBacklog();
    return port_;
}

// Blocks while the server listens. When stop() came first, it returns at once instead of starting
// to listen.
void StandinServer::run() {
    if (!stopping_) {
        server_.listen_after_bind();
    }
}

// The flag is set under the mutex because a waiter could otherwise find it false, miss the
// notification before it sleeps and wait out its full time. Waiters are woken before the server
// stops, so that held requests do not delay the shutdown.
void StandinServer::stop() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    server_.stop();
}

std::string StandinServer::baseUrl() const {
    bool v6 = host_.find(':') != std::string::npos;
    return v6 ? fmt::format("http://[{}]:{}/", host_, port_) : fmt::format("http://{}:{}/", host_, port_);
}

} // namespace standin
