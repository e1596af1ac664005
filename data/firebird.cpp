#include "data/firebird.h"
#include "data/stop_signals.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <firebird/Interface.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <exception>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace aplicmt::fb {

using namespace Firebird;

namespace {

constexpr unsigned kUtf8 = 4;  // Firebird's character set id of UTF8

// ---- client library ---------------------------------------------------------------------

struct Client {
    IMaster* master = nullptr;
    IUtil* util = nullptr;
    IProvider* provider = nullptr;
    ISC_LONG (*sqlcode)(const ISC_STATUS*) = nullptr;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The engine turns a file name from UTF-8 into the characters of the process's LC_CTYPE; in
// the "C" locale a folder named "São José" cannot be named at all. File names here are UTF-8
// bytes, so the character type follows the environment when it is UTF-8 and is C.UTF-8
// otherwise.
void useUtf8CharacterType() {
    auto utf8 = [] {
        const std::string codeset = lower(nl_langinfo(CODESET));
        return codeset == "utf-8" || codeset == "utf8";
    };
    if (utf8()) return;
    if (std::setlocale(LC_CTYPE, "") && utf8()) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
}

// Libraries stay loaded for the life of the process: the client does not support unloading
// while its threads run.
Client& clientFor(const std::string& requested) {
    static std::mutex mutex;
    static std::map<std::string, Client> loaded;
    const std::string name = clientLibraryName(requested);
    std::lock_guard lock(mutex);
    if (auto it = loaded.find(name); it != loaded.end()) return it->second;
    useUtf8CharacterType();
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        throw FbError("Não foi possível carregar a biblioteca cliente do Firebird (" + name +
                          "): " + dlerror(),
                      0, 0);
    using GetMaster = IMaster* (*)();
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster)
        throw FbError("A biblioteca " + name + " não é uma biblioteca cliente do Firebird", 0, 0);
    Client c;
    c.master = getMaster();
    c.util = c.master->getUtilInterface();
    c.provider = c.master->getDispatcher();
    c.sqlcode = reinterpret_cast<ISC_LONG (*)(const ISC_STATUS*)>(dlsym(handle, "isc_sqlcode"));
    return loaded.emplace(name, c).first->second;
}

// Status holder that turns a failed call into FbError with the server's text.
class Status {
public:
    explicit Status(Client& c) : client_(c), status_(c.master->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    CheckStatusWrapper* operator&() { return &wrapper_; }
    CheckStatusWrapper* get() { return &wrapper_; }
    void check() {
        if (!(wrapper_.getState() & IStatus::STATE_ERRORS)) return;
        char buf[2048];
        client_.util->formatStatus(buf, sizeof buf, &wrapper_);
        std::string msg = buf;
        const intptr_t* v = wrapper_.getErrors();
        const int64_t gds = (v && v[0] == isc_arg_gds) ? v[1] : 0;
        const int sqlCode = (v && client_.sqlcode) ? client_.sqlcode(v) : 0;
        wrapper_.init();
        throw FbError(msg, gds, sqlCode);
    }

private:
    Client& client_;
    IStatus* status_;
    CheckStatusWrapper wrapper_;
};

template <class T>
void releaseIf(T*& p) {
    if (p) p->release();
    p = nullptr;
}

struct MetaHolder {
    IMessageMetadata* meta = nullptr;
    ~MetaHolder() { releaseIf(meta); }
};

// Buffer layout of a message: offsets taken from its metadata.
struct Layout {
    std::vector<unsigned> offset, nullOffset, type, length;
    std::vector<int> scale, subType;
    unsigned size = 0;

    void read(Status& st, IMessageMetadata* m) {
        const unsigned n = m->getCount(st.get());
        st.check();
        offset.resize(n), nullOffset.resize(n), type.resize(n), length.resize(n);
        scale.resize(n), subType.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            offset[i] = m->getOffset(st.get(), i);
            nullOffset[i] = m->getNullOffset(st.get(), i);
            type[i] = m->getType(st.get(), i) & ~1u;
            length[i] = m->getLength(st.get(), i);
            scale[i] = m->getScale(st.get(), i);
            subType[i] = m->getSubType(st.get(), i);
        }
        size = m->getMessageLength(st.get());
        st.check();
    }
};

// ---- script splitting -------------------------------------------------------------------

std::string_view trimView(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    if (upperAscii(text.substr(0, word.size())) != word) return false;
    return text.size() == word.size() || !std::isalnum(static_cast<unsigned char>(text[word.size()]));
}

}  // namespace

std::string defaultClientLibrary() { return "libfbclient.so.2"; }

std::string clientLibraryName(const std::string& requested) {
    const auto b = requested.find_first_not_of(" \t");
    if (b == std::string::npos || lower(requested).ends_with(".dll")) return defaultClientLibrary();
    return requested.substr(b, requested.find_last_not_of(" \t") - b + 1);
}

std::string clientVersion(const std::string& library) {
    const unsigned v = clientFor(library).util->getClientVersion();
    return std::to_string(v >> 8) + "." + std::to_string(v & 0xff);
}

std::vector<std::string> splitScript(std::string_view script) {
    std::vector<std::string> out;
    std::string term = ";";
    std::string current;
    size_t i = 0;
    auto flush = [&](bool force) {
        std::string_view stmt = trimView(current);
        if (!stmt.empty()) {
            if (startsWithWord(stmt, "SET TERM") || startsWithWord(stmt, "SET")) {
                std::string_view rest = stmt;
                if (startsWithWord(rest, "SET TERM")) {
                    rest = trimView(rest.substr(8));
                    term = std::string(rest);
                } else if (!force) {
                    // SET SQL DIALECT, SET NAMES, SET AUTODDL...: client settings, nothing to run
                }
            } else {
                out.emplace_back(stmt);
            }
        }
        current.clear();
    };
    while (i < script.size()) {
        const char c = script[i];
        if (c == '-' && i + 1 < script.size() && script[i + 1] == '-') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < script.size() && script[i + 1] == '*') {
            const size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 2;
            current += ' ';
            continue;
        }
        if (c == '\'' || c == '"') {
            size_t j = i + 1;
            while (j < script.size()) {
                if (script[j] == c) {
                    if (j + 1 < script.size() && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            current.append(script.substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        if (script.compare(i, term.size(), term) == 0) {
            flush(false);
            i += term.size();
            continue;
        }
        current += c;
        ++i;
    }
    flush(true);
    return out;
}

// ---- Row --------------------------------------------------------------------------------

namespace {
size_t findColumn(const std::vector<Column>& cols, std::string_view name) {
    const std::string want = upperAscii(name);
    for (size_t i = 0; i < cols.size(); ++i)
        if (upperAscii(cols[i].name) == want) return i;
    return std::string::npos;
}
}  // namespace

const Value& Row::operator[](std::string_view name) const {
    const size_t i = columns_ ? findColumn(*columns_, name) : std::string::npos;
    if (i == std::string::npos) throw FbError("Coluna não encontrada: " + std::string(name), 0, 0);
    return values_[i];
}

bool Row::has(std::string_view name) const {
    return columns_ && findColumn(*columns_, name) != std::string::npos;
}

// ---- Connection -------------------------------------------------------------------------

// A second attachment to the same server that answers for it while a call of the main one
// runs: a long query keeps the main attachment busy without a word from the server, so the
// server's silence is told apart from the query's length by this one's pings.
struct Sentinel {
    Client* client = nullptr;
    ConnectParams params;
    std::atomic<int64_t> lastAnswer{0};  // steady clock, ms, of the last ping answered
    std::atomic<bool> unavailable{false};  // refused (not silent): no watch on silence
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    IAttachment* att = nullptr;  // guarded by `mutex` against the abort

    void abort() {
        std::lock_guard lock(mutex);
        if (!att) return;
        Status st(*client);
        att->cancelOperation(st.get(), fb_cancel_abort);
    }
    void finish() {
        std::lock_guard lock(mutex);
        done = true;
        cv.notify_all();
    }
};

// The attachment, shared by the connection and every transaction, statement and cursor made
// from it: a reconnect gives the connection a new one while the old one lives on until its
// last user is gone, so nothing ever points at a released attachment.
struct AttachState {
    Client* client = nullptr;
    IAttachment* att = nullptr;
    std::string where;  // the server and the database, for messages
    std::string server;  // the server's name; empty for a local file
    // How long a lock is waited for, and how long a server may stay silent; 0 no limit.
    std::chrono::milliseconds limit{0};
    // When the call in progress began (steady clock, ms), 0 when none; set by Busy.
    std::atomic<int64_t> busySince{0};
    std::atomic<int> cancelled{0};  // 1 raised, 2 aborted by the watchdog
    std::atomic<int64_t> cancelledAt{0};
    std::atomic<bool> silent{false};  // the abort was for the server's silence
    // A call found the connection gone (or the watchdog cut it): the next use reconnects.
    std::atomic<bool> lost{false};
    std::mutex cancelMutex;  // the watchdog against the detach
    std::shared_ptr<Sentinel> sentinel;  // remote attachments with a limit

    ~AttachState() {
        if (sentinel) sentinel->finish();
        detach();
    }
    void detach() {
        std::lock_guard lock(cancelMutex);
        if (!att) return;
        Status st(*client);
        att->detach(st.get());
        if (st.get()->getState() & IStatus::STATE_ERRORS) att->release();
        att = nullptr;
    }
};

namespace {

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);  // set from a signal handler

// After a stop, a call that the server does not end when asked is cut from this side.
constexpr int64_t kStopGraceMs = 1000;
// How often the sentinel asks the server.
constexpr auto kPingInterval = std::chrono::milliseconds(500);

// Errors after which the attachment is of no more use.
bool connectionLost(int64_t gds) {
    switch (gds) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_conn_lost:
            return true;
        default:
            return false;
    }
}

void startSentinel(const std::shared_ptr<Sentinel>& s) {
    s->lastAnswer = nowMs();
    std::thread([s] {
        ConnectParams p = s->params;
        p.connectTimeoutSeconds = 0;  // a silent server holds this thread, not the program
        IAttachment* att = nullptr;
        Status st(*s->client);
        for (;;) {
            {
                std::unique_lock lock(s->mutex);
                if (s->done) break;
                s->att = att;
            }
            if (!att) {
                IXpbBuilder* dpb = nullptr;
                try {
                    dpb = s->client->util->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
                    st.check();
                    dpb->insertTag(st.get(), isc_dpb_utf8_filename);
                    dpb->insertString(st.get(), isc_dpb_user_name, p.user.c_str());
                    dpb->insertString(st.get(), isc_dpb_password, p.password.c_str());
                    if (!p.role.empty())
                        dpb->insertString(st.get(), isc_dpb_sql_role_name, p.role.c_str());
                    st.check();
                    att = s->client->provider->attachDatabase(st.get(), p.database.c_str(),
                                                              dpb->getBufferLength(st.get()),
                                                              dpb->getBuffer(st.get()));
                    dpb->dispose();
                    dpb = nullptr;
                    st.check();
                    s->lastAnswer = nowMs();
                } catch (const FbError& e) {
                    if (dpb) dpb->dispose();
                    att = nullptr;
                    // A refusal is an answer: the server is there, the watch is not.
                    if (!connectionLost(e.gdsCode()) && e.gdsCode() != isc_net_connect_err)
                        s->unavailable = true;
                }
            } else {
                att->ping(st.get());
                if (st.get()->getState() & IStatus::STATE_ERRORS) {
                    st.get()->init();
                    std::lock_guard lock(s->mutex);
                    att->release();
                    att = nullptr;
                    s->att = nullptr;
                } else {
                    s->lastAnswer = nowMs();
                }
            }
            std::unique_lock lock(s->mutex);
            s->cv.wait_for(lock, kPingInterval, [&] { return s->done; });
        }
        std::lock_guard lock(s->mutex);
        s->att = nullptr;
        if (att) {
            att->detach(st.get());
            if (st.get()->getState() & IStatus::STATE_ERRORS) att->release();
        }
    }).detach();
}

// One thread for the process watches the attachments. A call is never cut for being long:
// a lock wait ends at the transaction's lock timeout, and a call to a server that stopped
// answering (its sentinel's pings go unanswered for the limit) is aborted, which closes the
// client's side of the connection. After a stop of the process every call in progress is
// cancelled, and aborted when it does not end within a short grace.
class Watchdog {
  public:
    static Watchdog& instance() {
        static Watchdog* w = new Watchdog;  // never destroyed: its thread runs to the end
        return *w;
    }
    void watch(const std::shared_ptr<AttachState>& a) {
        std::lock_guard lock(mutex_);
        watched_.push_back(a);
        if (!started_) {
            started_ = true;
            std::thread([this] { loop(); }).detach();
        }
    }

  private:
    static void cut(AttachState& a, int64_t since, int step, bool silent) {
        std::lock_guard lock(a.cancelMutex);
        if (!a.att || a.busySince.load() != since) return;
        a.silent = silent;
        a.cancelled = step;
        a.cancelledAt = nowMs();
        if (step == 2) a.lost = true;
        Status st(*a.client);
        a.att->cancelOperation(st.get(), step == 2 ? fb_cancel_abort : fb_cancel_raise);
        if (silent && a.sentinel) a.sentinel->abort();
    }

    void loop() {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::vector<std::shared_ptr<AttachState>> vivos;
            {
                std::lock_guard lock(mutex_);
                std::erase_if(watched_, [](const auto& w) { return w.expired(); });
                for (const auto& w : watched_)
                    if (auto a = w.lock()) vivos.push_back(std::move(a));
            }
            const int64_t now = nowMs();
            for (const auto& a : vivos) {
                const int64_t since = a->busySince.load();
                if (since == 0) continue;
                if (g_stop.load()) {
                    if (a->cancelled.load() == 0) cut(*a, since, 1, false);
                    else if (a->cancelled.load() == 1 &&
                             now - a->cancelledAt.load() >= kStopGraceMs)
                        cut(*a, since, 2, false);
                    continue;
                }
                const int64_t limit = a->limit.count();
                if (limit <= 0 || !a->sentinel || a->sentinel->unavailable.load() ||
                    a->cancelled.load() >= 2)
                    continue;
                const int64_t quiet = now - std::max(since, a->sentinel->lastAnswer.load());
                if (now - since >= limit && quiet >= limit) cut(*a, since, 2, true);
            }
        }
    }

    std::mutex mutex_;
    std::vector<std::weak_ptr<AttachState>> watched_;
    bool started_ = false;
};

// Marks a call to the server in progress for the watchdog; a call cut by the watchdog throws
// a message naming the cause instead of the client's.
class Busy {
  public:
    explicit Busy(AttachState& a) : a_(a) {
        int64_t idle = 0;
        owner_ = a_.busySince.compare_exchange_strong(idle, nowMs());
        if (owner_) a_.cancelled = 0, a_.silent = false;
    }
    ~Busy() {
        if (owner_) a_.busySince = 0;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    // Throws the watchdog's message when it cut the call.
    void checkLimit(Status& st) {
        if (owner_ && a_.cancelled.load() > 0) check(st);
    }
    // Status::check, with the cause named when the watchdog cut the call or a lock wait
    // reached its limit.
    void check(Status& st) {
        try {
            st.check();
        } catch (const FbError& e) {
            if (connectionLost(e.gdsCode())) a_.lost = true;
            const bool cut = owner_ && a_.cancelled.load() > 0;
            if (cut && (a_.silent.load() || g_stop.load())) throw cutError(e.gdsCode(), e.sqlCode());
            if (a_.limit.count() > 0 && isLockTimeout(e))
                throw FbError(fmt::format("Tempo limite de {} s esgotado aguardando um registro "
                                          "bloqueado por outra transação no banco de dados {}: "
                                          "outro programa (ou outra estação) está gravando os "
                                          "mesmos dados; conclua ou feche-o e tente de novo ({})",
                                          a_.limit.count() / 1000, a_.where, e.what()),
                              e.gdsCode(), e.sqlCode());
            throw;
        }
        // A call whose connection the watchdog closed can come back without an error (a fetch
        // then ends as if the rows were over): it failed all the same.
        if (owner_ && a_.cancelled.load() >= 2) throw cutError(isc_net_read_err, 0);
    }

  private:
    FbError cutError(int64_t gds, int sqlCode) const {
        if (a_.silent.load())
            return FbError(fmt::format("O servidor '{}' parou de responder: nenhuma resposta em "
                                       "{} s (banco de dados {}). Verifique o servidor e a rede "
                                       "e gere de novo; o limite é [Conexao] TempoLimiteComando "
                                       "no APLICMT.INI",
                                       a_.server, a_.limit.count() / 1000, a_.where),
                           gds, sqlCode);
        return FbError("Operação no banco de dados " + a_.where +
                           " interrompida: a geração foi parada",
                       gds, sqlCode);
    }
    // A wait on a lock that ended unanswered: the transaction's lock timeout (reported as a
    // deadlock or an update conflict on a record) or a lock conflict.
    static bool isLockTimeout(const FbError& e) {
        switch (e.gdsCode()) {
            case isc_lock_timeout:
            case isc_deadlock:
            case isc_lock_conflict:
            case isc_update_conflict:
                return true;
            default:
                return false;
        }
    }
    AttachState& a_;
    bool owner_ = false;
};

// ---- injected failures ------------------------------------------------------------------

std::atomic<int> g_pings{0};
std::atomic<int> g_faultAt[3] = {0, 0, 0};
std::atomic<int> g_faultCalls[3] = {0, 0, 0};

void faultPoint(FaultPoint point) {
    const auto i = static_cast<size_t>(point);
    const int n = ++g_faultCalls[i];
    const int at = g_faultAt[i].load();
    if (at > 0 && n == at) {
        static const char* const kinds[] = {"do comando", "da leitura", "da confirmação"};
        throw FbError(fmt::format("Falha provocada (teste) na chamada {} {}", n, kinds[i]), 0, 0);
    }
}

}  // namespace

void requestStop() {
    g_stop.store(true);
}

bool stopRequested() {
    return g_stop.load();
}

void clearStop() {
    g_stop.store(false);
}

void injectFailure(FaultPoint point, int n) {
    const auto i = static_cast<size_t>(point);
    g_faultCalls[i] = 0;
    g_faultAt[i] = n;
}

int faultCalls(FaultPoint point) { return g_faultCalls[static_cast<size_t>(point)].load(); }

int pingCount() { return g_pings.load(); }

struct Connection::Impl {
    Client* client = nullptr;
    mutable std::mutex mutex;  // guards `a` against a reconnect from another thread
    std::shared_ptr<AttachState> a;
    std::shared_ptr<AttachState> current() const {
        std::lock_guard lock(mutex);
        return a;
    }
};

namespace {

IXpbBuilder* makeDpb(Client& c, Status& st, const ConnectParams& p) {
    IXpbBuilder* dpb = c.util->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    st.check();
    // Paths are UTF-8 here; without this the engine reads them in the locale's character set
    // and refuses a folder named "São José".
    dpb->insertTag(st.get(), isc_dpb_utf8_filename);
    dpb->insertString(st.get(), isc_dpb_user_name, p.user.c_str());
    dpb->insertString(st.get(), isc_dpb_password, p.password.c_str());
    if (!p.role.empty()) dpb->insertString(st.get(), isc_dpb_sql_role_name, p.role.c_str());
    dpb->insertString(st.get(), isc_dpb_lc_ctype, p.charset.c_str());
    dpb->insertInt(st.get(), isc_dpb_sql_dialect, 3);
    // The client's own limit is only a backstop, a second later than ours: the wait in
    // attachWithin gives up first, with the message that names the limit and the server.
    if (p.connectTimeoutSeconds > 0)
        dpb->insertInt(st.get(), isc_dpb_connect_timeout, p.connectTimeoutSeconds + 1);
    st.check();
    return dpb;
}

}  // namespace

Connection::Connection(std::unique_ptr<Impl> impl, ConnectParams params)
    : impl_(std::move(impl)), params_(std::move(params)) {}

Connection::~Connection() = default;

namespace {

// The server of "host:/path" or "host/port:/path"; empty for a local file ("/path", "C:\...").
std::string servidor(const ConnectParams& p) {
    const size_t colon = p.database.find(':');
    return colon != std::string::npos && colon > 1 ? p.database.substr(0, colon) : std::string();
}

std::string lugar(const ConnectParams& p) {
    const size_t colon = p.database.find(':');
    // "host:/path" and "host/port:/path" name a server; "C:\..." and "/path" a local file.
    if (colon != std::string::npos && colon > 1)
        return "'" + p.database.substr(colon + 1) + "' no servidor '" + p.database.substr(0, colon) +
               "'";
    return "'" + p.database + "'";
}

// The attach call itself, on the calling thread.
IAttachment* attachNow(Client& client, const ConnectParams& params, bool create,
                       const std::string& defaultCharset, int pageSize) {
    Status st(client);
    IXpbBuilder* dpb = makeDpb(client, st, params);
    if (create) {
        dpb->insertString(st.get(), isc_dpb_set_db_charset, defaultCharset.c_str());
        dpb->insertInt(st.get(), isc_dpb_page_size, pageSize);
    }
    IAttachment* att = nullptr;
    if (!(st.get()->getState() & IStatus::STATE_ERRORS))
        att = create ? client.provider->createDatabase(st.get(), params.database.c_str(),
                                                       dpb->getBufferLength(st.get()),
                                                       dpb->getBuffer(st.get()))
                     : client.provider->attachDatabase(st.get(), params.database.c_str(),
                                                       dpb->getBufferLength(st.get()),
                                                       dpb->getBuffer(st.get()));
    dpb->dispose();
    st.check();
    return att;
}

// An attach that gives up after the connection time limit: it runs on a thread of its own,
// which the caller stops waiting for (a server that accepted the socket and went silent
// holds it); if it ever completes, the thread detaches what it got.
IAttachment* attachWithin(Client& client, const ConnectParams& params, bool create,
                          const std::string& defaultCharset, int pageSize) {
    if (params.connectTimeoutSeconds <= 0)
        return attachNow(client, params, create, defaultCharset, pageSize);
    struct Pending {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        bool abandoned = false;
        IAttachment* att = nullptr;
        std::exception_ptr error;
    };
    auto pending = std::make_shared<Pending>();
    std::thread([pending, &client, params, create, defaultCharset, pageSize] {
        IAttachment* att = nullptr;
        std::exception_ptr error;
        try {
            att = attachNow(client, params, create, defaultCharset, pageSize);
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(pending->mutex);
        if (pending->abandoned) {
            if (att) {
                Status st(client);
                att->detach(st.get());
                if (st.get()->getState() & IStatus::STATE_ERRORS) att->release();
            }
            return;
        }
        pending->att = att;
        pending->error = error;
        pending->done = true;
        pending->cv.notify_all();
    }).detach();
    std::unique_lock lock(pending->mutex);
    if (!pending->cv.wait_for(lock, std::chrono::seconds(params.connectTimeoutSeconds),
                              [&] { return pending->done; })) {
        pending->abandoned = true;
        throw FbError(fmt::format("Tempo limite de {} s esgotado ao conectar ao banco de dados {}",
                                  params.connectTimeoutSeconds, lugar(params)),
                      0, 0);
    }
    if (pending->error) std::rethrow_exception(pending->error);
    return pending->att;
}

std::shared_ptr<AttachState> attach(const ConnectParams& params, bool create,
                                    const std::string& defaultCharset, int pageSize) {
    auto a = std::make_shared<AttachState>();
    a->client = &clientFor(params.clientLibrary);
    a->where = lugar(params);
    a->server = servidor(params);
    a->limit = std::chrono::milliseconds(int64_t{params.statementTimeoutSeconds} * 1000);
    try {
        a->att = attachWithin(*a->client, params, create, defaultCharset, pageSize);
    } catch (const FbError& e) {
        // The server's text is English and names no database; the password is never in it.
        if (e.gdsCode() == isc_login_error)
            throw FbError("O servidor do banco de dados " + a->where +
                              " não conseguiu autenticar o usuário '" + params.user +
                              "' (veja o firebird.log do servidor)",
                          e.gdsCode(), e.sqlCode());
        if (e.gdsCode() == isc_login)
            throw FbError("Usuário ou senha inválidos para o banco de dados " + a->where +
                              " (usuário '" + params.user + "')",
                          e.gdsCode(), e.sqlCode());
        if (e.gdsCode() == isc_network_error || e.gdsCode() == isc_net_connect_err)
            throw FbError("Não foi possível conectar ao banco de dados " + a->where + ": " +
                              e.what(),
                          e.gdsCode(), e.sqlCode());
        throw;
    }
    if (!a->server.empty() && a->limit.count() > 0) {
        a->sentinel = std::make_shared<Sentinel>();
        a->sentinel->client = a->client;
        a->sentinel->params = params;
        startSentinel(a->sentinel);
    }
    // Watched also without a time limit: a stop of the process cancels its calls.
    Watchdog::instance().watch(a);
    return a;
}

}  // namespace

std::unique_ptr<Connection> Connection::open(const ConnectParams& params) {
    auto impl = std::make_unique<Impl>();
    impl->a = attach(params, false, {}, 0);
    impl->client = impl->a->client;
    return std::unique_ptr<Connection>(new Connection(std::move(impl), params));
}

std::unique_ptr<Connection> Connection::create(const ConnectParams& params,
                                               const std::string& defaultCharset, int pageSize) {
    auto impl = std::make_unique<Impl>();
    impl->a = attach(params, true, defaultCharset, pageSize);
    impl->client = impl->a->client;
    return std::unique_ptr<Connection>(new Connection(std::move(impl), params));
}

void Connection::close() {
    std::shared_ptr<AttachState> a;
    {
        std::lock_guard lock(impl_->mutex);
        a = std::move(impl_->a);
    }
    // Detached now when nothing else holds it; else when its last transaction ends.
    if (a && a.use_count() == 1) a->detach();
}

bool Connection::lost() const {
    const std::shared_ptr<AttachState> a = impl_->current();
    return !a || !a->att || a->lost.load();
}

bool Connection::connected() const {
    const std::shared_ptr<AttachState> a = impl_->current();
    if (!a || !a->att) return false;
    ++g_pings;
    Status st(*a->client);
    Busy busy(*a);
    a->att->ping(st.get());
    if (!(st.get()->getState() & IStatus::STATE_ERRORS)) return true;
    // A server that stopped answering is not a lost connection: a reconnect would wait on it
    // as well. The time limit's message goes up instead.
    busy.checkLimit(st);
    return false;
}

void Connection::reconnect() {
    std::shared_ptr<AttachState> novo = attach(params_, false, {}, 0);
    std::shared_ptr<AttachState> velho;
    {
        std::lock_guard lock(impl_->mutex);
        velho = std::exchange(impl_->a, std::move(novo));
    }
}

// ---- Transaction ------------------------------------------------------------------------

// A transaction's handle, shared by the transaction and the statements prepared in it: once it
// ends, they fail with a message instead of calling into a released handle.
struct TxState {
    std::shared_ptr<AttachState> a;
    ITransaction* tra = nullptr;
    ~TxState() {
        if (!tra) return;
        Status st(*a->client);
        tra->rollback(st.get());
        if (st.get()->getState() & IStatus::STATE_ERRORS) tra->release();
        tra = nullptr;
    }
    ITransaction* ativa() const {
        if (!tra) throw FbError("Transação já encerrada: o comando não pode ser executado", 0, 0);
        return tra;
    }
};

struct Transaction::Impl {
    std::shared_ptr<TxState> t;
    // The transaction ends with its object; statements prepared in it then fail cleanly.
    ~Impl() {
        if (!t || !t->tra) return;
        Status st(*t->a->client);
        t->tra->rollback(st.get());
        if (st.get()->getState() & IStatus::STATE_ERRORS) t->tra->release();
        t->tra = nullptr;
    }
};

Transaction::Transaction(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&&) noexcept = default;
Transaction::~Transaction() = default;

namespace {
[[noreturn]] void transferida() { throw FbError("Transação inválida (já transferida)", 0, 0); }
}  // namespace

Transaction Connection::begin() {
    std::shared_ptr<AttachState> a = impl_->current();
    if (!a || !a->att) throw FbError("Conexão fechada", 0, 0);
    auto t = std::make_unique<Transaction::Impl>();
    t->t = std::make_shared<TxState>();
    t->t->a = a;
    Status st(*a->client);
    IXpbBuilder* tpb = a->client->util->getXpbBuilder(st.get(), IXpbBuilder::TPB, nullptr, 0);
    st.check();
    tpb->insertTag(st.get(), isc_tpb_write);
    tpb->insertTag(st.get(), isc_tpb_read_committed);
    tpb->insertTag(st.get(), isc_tpb_rec_version);
    tpb->insertTag(st.get(), isc_tpb_wait);
    // A lock held by another transaction is waited for up to the limit, then the statement
    // fails naming the lock; a long statement that waits on nothing is never cut.
    if (a->limit.count() > 0)
        tpb->insertInt(st.get(), isc_tpb_lock_timeout,
                       static_cast<int>(std::max<int64_t>(1, a->limit.count() / 1000)));
    if (!(st.get()->getState() & IStatus::STATE_ERRORS)) {
        Busy busy(*a);
        t->t->tra = a->att->startTransaction(st.get(), tpb->getBufferLength(st.get()),
                                             tpb->getBuffer(st.get()));
        tpb->dispose();
        busy.check(st);
    } else {
        tpb->dispose();
        st.check();
    }
    return Transaction(std::move(t));
}

void Transaction::commit() {
    if (!impl_) transferida();
    TxState& t = *impl_->t;
    ITransaction* tra = t.ativa();
    faultPoint(FaultPoint::Commit);
    Status st(*t.a->client);
    Busy busy(*t.a);
    tra->commit(st.get());
    busy.check(st);
    t.tra = nullptr;
}

void Transaction::rollback() {
    if (!impl_) transferida();
    TxState& t = *impl_->t;
    if (!t.tra) return;
    Status st(*t.a->client);
    t.tra->rollback(st.get());
    if (st.get()->getState() & IStatus::STATE_ERRORS) t.tra->release();
    t.tra = nullptr;
    st.check();
}

bool Transaction::active() const { return impl_ && impl_->t && impl_->t->tra; }

// ---- Statement --------------------------------------------------------------------------

struct Statement::Impl {
    Client* client = nullptr;
    std::shared_ptr<TxState> tx;
    IStatement* stmt = nullptr;
    unsigned type = 0;
    IMessageMetadata* inMeta = nullptr;  // as prepared
    IMessageMetadata* outMeta = nullptr;  // coerced for reading
    Layout out;
    std::shared_ptr<std::vector<Column>> columns = std::make_shared<std::vector<Column>>();
    // Per column: CHAR text, whose trailing blanks are padding, not part of the value.
    std::vector<bool> padded;
    std::string sql;

    ~Impl() {
        releaseIf(inMeta);
        releaseIf(outMeta);
        if (stmt) {
            Status st(*client);
            stmt->free(st.get());
            if (st.get()->getState() & IStatus::STATE_ERRORS) stmt->release();
            stmt = nullptr;
        }
    }

    // Builds an input message for the given values and fills its buffer.
    IMessageMetadata* bindParams(Status& st, const Params& params, std::vector<unsigned char>& buf);
    // Decodes the current output buffer into values.
    std::vector<Value> decodeRow(Status& st, const unsigned char* buf);
    std::string readBlob(Status& st, ISC_QUAD id);
};

Statement::Statement(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

Statement Transaction::prepare(std::string_view sql) {
    if (!impl_) transferida();
    TxState& t = *impl_->t;
    ITransaction* tra = t.ativa();
    auto s = std::make_shared<Statement::Impl>();
    s->client = t.a->client;
    s->tx = impl_->t;
    s->sql = std::string(sql);
    Status st(*s->client);
    {
        Busy busy(*t.a);
        s->stmt = t.a->att->prepare(st.get(), tra, static_cast<unsigned>(sql.size()),
                                    s->sql.c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        busy.check(st);
    }
    s->type = s->stmt->getType(st.get());
    s->inMeta = s->stmt->getInputMetadata(st.get());
    st.check();
    IMessageMetadata* prepared = s->stmt->getOutputMetadata(st.get());
    st.check();
    const unsigned n = prepared->getCount(st.get());
    IMetadataBuilder* b = prepared->getBuilder(st.get());
    st.check();
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        c.name = prepared->getAlias(st.get(), i);
        c.field = prepared->getField(st.get(), i);
        c.relation = prepared->getRelation(st.get(), i);
        c.sqlType = static_cast<int>(prepared->getType(st.get(), i) & ~1u);
        c.scale = prepared->getScale(st.get(), i);
        c.length = prepared->getLength(st.get(), i);
        const unsigned cs = prepared->getCharSet(st.get(), i) & 0xFF;
        // Read every numeric as a 64-bit integer with its scale, every float as a double,
        // every text as UTF8 VARCHAR (CHAR padding is dropped when the row is read).
        s->padded.push_back(c.sqlType == SQL_TEXT && cs != 1);
        switch (c.sqlType) {
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64:
                b->setType(st.get(), i, SQL_INT64 | 1);
                b->setLength(st.get(), i, sizeof(ISC_INT64));
                b->setScale(st.get(), i, c.scale);
                break;
            case SQL_FLOAT:
            case SQL_DOUBLE:
            case SQL_D_FLOAT:
                b->setType(st.get(), i, SQL_DOUBLE | 1);
                b->setLength(st.get(), i, sizeof(double));
                break;
            case SQL_TEXT:
            case SQL_VARYING: {
                // Octets (charset 1) stay bytes; everything else arrives as UTF8.
                const unsigned bytesPerChar = cs == 1 ? 1 : (cs == kUtf8 ? 1 : 4);
                const unsigned len = cs == kUtf8 ? c.length : c.length * bytesPerChar;
                b->setType(st.get(), i, SQL_VARYING | 1);
                b->setLength(st.get(), i, std::min(len, 32765u));
                if (cs != 1) b->setCharSet(st.get(), i, kUtf8);
                c.length = cs == kUtf8 ? c.length / 4 : c.length;
                break;
            }
            default:
                b->setType(st.get(), i, (prepared->getType(st.get(), i) & ~1u) | 1);
                break;
        }
        st.check();
        s->columns->push_back(std::move(c));
    }
    s->outMeta = b->getMetadata(st.get());
    st.check();
    b->release();
    prepared->release();
    s->out.read(st, s->outMeta);
    return Statement(std::move(s));
}

bool Statement::returnsRows() const {
    return impl_->type == isc_info_sql_stmt_select ||
           impl_->type == isc_info_sql_stmt_select_for_upd;
}

const std::vector<Column>& Statement::columns() const { return *impl_->columns; }

size_t Statement::paramCount() const {
    Status st(*impl_->client);
    const unsigned n = impl_->inMeta->getCount(st.get());
    st.check();
    return n;
}

IMessageMetadata* Statement::Impl::bindParams(Status& st, const Params& params,
                                              std::vector<unsigned char>& buf) {
    const unsigned n = inMeta->getCount(st.get());
    st.check();
    if (n != params.size())
        throw FbError("O comando espera " + std::to_string(n) + " parâmetros e recebeu " +
                          std::to_string(params.size()),
                      0, 0);
    if (n == 0) return nullptr;
    IMetadataBuilder* b = inMeta->getBuilder(st.get());
    st.check();
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        const unsigned declared = inMeta->getType(st.get(), i) & ~1u;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>) {
                    b->setType(st.get(), i, declared | 1);
                } else if constexpr (std::is_same_v<T, int64_t>) {
                    b->setType(st.get(), i, SQL_INT64 | 1);
                    b->setLength(st.get(), i, 8);
                    b->setScale(st.get(), i, 0);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    b->setType(st.get(), i, SQL_INT64 | 1);
                    b->setLength(st.get(), i, 8);
                    b->setScale(st.get(), i, -x.scale);
                } else if constexpr (std::is_same_v<T, double>) {
                    b->setType(st.get(), i, SQL_DOUBLE | 1);
                    b->setLength(st.get(), i, 8);
                } else if constexpr (std::is_same_v<T, Date>) {
                    b->setType(st.get(), i, SQL_TYPE_DATE | 1);
                    b->setLength(st.get(), i, 4);
                } else if constexpr (std::is_same_v<T, Time>) {
                    b->setType(st.get(), i, SQL_TYPE_TIME | 1);
                    b->setLength(st.get(), i, 4);
                } else if constexpr (std::is_same_v<T, Timestamp>) {
                    b->setType(st.get(), i, SQL_TIMESTAMP | 1);
                    b->setLength(st.get(), i, 8);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    if (declared == SQL_BLOB) {
                        b->setType(st.get(), i, SQL_BLOB | 1);
                        b->setLength(st.get(), i, sizeof(ISC_QUAD));
                    } else {
                        if (x.size() > 32765) throw FbError("Texto longo demais para o parâmetro", 0, 0);
                        b->setType(st.get(), i, SQL_VARYING | 1);
                        b->setLength(st.get(), i, std::max<unsigned>(1, static_cast<unsigned>(x.size())));
                        // Bytes (a row's RDB$DB_KEY, an OCTETS column) go as they are: as
                        // UTF8 they would be refused as a malformed string.
                        const unsigned cs = inMeta->getCharSet(st.get(), i) & 0xFF;
                        b->setCharSet(st.get(), i, cs == 1 ? 1 : kUtf8);
                    }
                }
            },
            v.storage());
        st.check();
    }
    IMessageMetadata* meta = b->getMetadata(st.get());
    st.check();
    b->release();
    Layout in;
    in.read(st, meta);
    buf.assign(in.size, 0);
    for (unsigned i = 0; i < n; ++i) {
        auto* nullFlag = reinterpret_cast<short*>(&buf[in.nullOffset[i]]);
        unsigned char* p = &buf[in.offset[i]];
        *nullFlag = params[i].isNull() ? -1 : 0;
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, int64_t>) {
                    std::memcpy(p, &x, 8);
                } else if constexpr (std::is_same_v<T, Decimal>) {
                    std::memcpy(p, &x.units, 8);
                } else if constexpr (std::is_same_v<T, double>) {
                    std::memcpy(p, &x, 8);
                } else if constexpr (std::is_same_v<T, Date>) {
                    ISC_DATE d = client->util->encodeDate(x.year, x.month, x.day);
                    std::memcpy(p, &d, 4);
                } else if constexpr (std::is_same_v<T, Time>) {
                    ISC_TIME t = client->util->encodeTime(x.hour, x.minute, x.second, x.fraction);
                    std::memcpy(p, &t, 4);
                } else if constexpr (std::is_same_v<T, Timestamp>) {
                    ISC_TIMESTAMP ts;
                    ts.timestamp_date = client->util->encodeDate(x.date.year, x.date.month, x.date.day);
                    ts.timestamp_time = client->util->encodeTime(x.time.hour, x.time.minute,
                                                                 x.time.second, x.time.fraction);
                    std::memcpy(p, &ts, sizeof ts);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    if (in.type[i] == SQL_BLOB) {
                        ISC_QUAD id{};
                        IBlob* blob = tx->a->att->createBlob(st.get(), tx->ativa(), &id, 0, nullptr);
                        st.check();
                        for (size_t off = 0; off < x.size(); off += 32767) {
                            const unsigned len =
                                static_cast<unsigned>(std::min<size_t>(32767, x.size() - off));
                            blob->putSegment(st.get(), len, x.data() + off);
                            st.check();
                        }
                        blob->close(st.get());
                        st.check();
                        std::memcpy(p, &id, sizeof id);
                    } else {
                        const auto len = static_cast<unsigned short>(x.size());
                        std::memcpy(p, &len, 2);
                        std::memcpy(p + 2, x.data(), x.size());
                    }
                }
            },
            params[i].storage());
    }
    return meta;
}

std::string Statement::Impl::readBlob(Status& st, ISC_QUAD id) {
    IBlob* blob = tx->a->att->openBlob(st.get(), tx->ativa(), &id, 0, nullptr);
    st.check();
    std::string text;
    char seg[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(st.get(), sizeof seg, seg, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            text.append(seg, got);
            continue;
        }
        if (rc == IStatus::RESULT_NO_DATA) break;
        st.check();
        break;
    }
    blob->close(st.get());
    st.check();
    return text;
}

std::vector<Value> Statement::Impl::decodeRow(Status& st, const unsigned char* buf) {
    std::vector<Value> row;
    row.reserve(out.type.size());
    for (size_t i = 0; i < out.type.size(); ++i) {
        if (*reinterpret_cast<const short*>(buf + out.nullOffset[i])) {
            row.emplace_back();
            continue;
        }
        const unsigned char* p = buf + out.offset[i];
        switch (out.type[i]) {
            case SQL_INT64: {
                int64_t v;
                std::memcpy(&v, p, 8);
                if (out.scale[i] < 0) row.emplace_back(Decimal{v, -out.scale[i]});
                else row.emplace_back(v);
                break;
            }
            case SQL_DOUBLE: {
                double d;
                std::memcpy(&d, p, 8);
                row.emplace_back(d);
                break;
            }
            case SQL_VARYING: {
                unsigned short len;
                std::memcpy(&len, p, 2);
                const char* text = reinterpret_cast<const char*>(p + 2);
                // The database compares CHAR values without their padding; so does the program.
                if (padded[i])
                    while (len > 0 && text[len - 1] == ' ') --len;
                row.emplace_back(std::string(text, len));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, p, 4);
                unsigned y, m, dd;
                client->util->decodeDate(d, &y, &m, &dd);
                row.emplace_back(Date{int(y), int(m), int(dd)});
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, p, 4);
                unsigned h, mi, s, f;
                client->util->decodeTime(t, &h, &mi, &s, &f);
                row.emplace_back(Time{int(h), int(mi), int(s), int(f)});
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, p, sizeof ts);
                unsigned y, m, dd, h, mi, s, f;
                client->util->decodeDate(ts.timestamp_date, &y, &m, &dd);
                client->util->decodeTime(ts.timestamp_time, &h, &mi, &s, &f);
                row.emplace_back(
                    Timestamp{Date{int(y), int(m), int(dd)}, Time{int(h), int(mi), int(s), int(f)}});
                break;
            }
            case SQL_BOOLEAN:
                row.emplace_back(int64_t{*p ? 1 : 0});
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, p, sizeof id);
                row.emplace_back(readBlob(st, id));
                break;
            }
            default:
                row.emplace_back();
                break;
        }
    }
    return row;
}

uint64_t Statement::execute(const Params& params) {
    auto& s = *impl_;
    Status st(*s.client);
    std::vector<unsigned char> inBuf;
    MetaHolder in{s.bindParams(st, params, inBuf)};
    if (returnsRows()) {
        // A select run for its effect: fetch and discard.
        Cursor c = open(params);
        while (c.next()) {
        }
        return 0;
    }
    std::vector<unsigned char> outBuf(s.out.size);
    faultPoint(FaultPoint::Statement);
    Busy busy(*s.tx->a);
    s.stmt->execute(st.get(), s.tx->ativa(), in.meta, inBuf.empty() ? nullptr : inBuf.data(),
                    s.columns->empty() ? nullptr : s.outMeta,
                    s.columns->empty() ? nullptr : outBuf.data());
    busy.check(st);
    const uint64_t affected = s.stmt->getAffectedRecords(st.get());
    st.check();
    return affected;
}

// ---- Cursor -----------------------------------------------------------------------------

struct Cursor::Impl {
    std::shared_ptr<Statement::Impl> stmt;  // kept alive as long as its result set is open
    IResultSet* rs = nullptr;
    std::vector<unsigned char> buf;
    ~Impl() {
        if (rs) {
            Status st(*stmt->client);
            rs->close(st.get());
            if (st.get()->getState() & IStatus::STATE_ERRORS) rs->release();
            rs = nullptr;
        }
    }
};

Cursor::Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    columns_ = impl_->stmt->columns;
}
Cursor::Cursor(Cursor&&) noexcept = default;
Cursor& Cursor::operator=(Cursor&&) noexcept = default;
Cursor::~Cursor() = default;

Cursor Statement::open(const Params& params) {
    auto& s = *impl_;
    Status st(*s.client);
    std::vector<unsigned char> inBuf;
    MetaHolder in{s.bindParams(st, params, inBuf)};
    auto c = std::make_unique<Cursor::Impl>();
    c->stmt = impl_;
    faultPoint(FaultPoint::Statement);
    Busy busy(*s.tx->a);
    c->rs = s.stmt->openCursor(st.get(), s.tx->ativa(), in.meta,
                               inBuf.empty() ? nullptr : inBuf.data(), s.outMeta, 0);
    busy.check(st);
    c->buf.assign(s.out.size, 0);
    return Cursor(std::move(c));
}

bool Cursor::next() {
    if (!impl_) throw FbError("Cursor inválido (já transferido)", 0, 0);
    Statement::Impl& s = *impl_->stmt;
    s.tx->ativa();
    faultPoint(FaultPoint::Fetch);
    Status st(*s.client);
    Busy busy(*s.tx->a);
    const int rc = impl_->rs->fetchNext(st.get(), impl_->buf.data());
    busy.check(st);
    if (rc != IStatus::RESULT_OK) return false;
    row_ = Row(columns_, impl_->stmt->decodeRow(st, impl_->buf.data()));
    return true;
}

size_t Cursor::columnIndex(std::string_view name) const {
    const size_t i = findColumn(*columns_, name);
    if (i == std::string::npos) throw FbError("Coluna não encontrada: " + std::string(name), 0, 0);
    return i;
}

// ---- conveniences -----------------------------------------------------------------------

uint64_t Transaction::execute(std::string_view sql, const Params& params) {
    Statement s = prepare(sql);
    return s.execute(params);
}

Cursor Transaction::open(std::string_view sql, const Params& params) {
    return prepare(sql).open(params);
}

std::vector<Row> Transaction::query(std::string_view sql, const Params& params) {
    std::vector<Row> rows;
    Cursor c = open(sql, params);
    while (c.next()) rows.push_back(c.row());
    return rows;
}

uint64_t Connection::execute(std::string_view sql, const Params& params) {
    Transaction t = begin();
    const uint64_t n = t.execute(sql, params);
    t.commit();
    return n;
}

std::vector<Row> Connection::query(std::string_view sql, const Params& params) {
    Transaction t = begin();
    auto rows = t.query(sql, params);
    t.commit();
    return rows;
}

void Connection::executeScript(std::string_view script) {
    std::optional<Transaction> data;
    auto isDdl = [](std::string_view s) {
        for (std::string_view w : {"CREATE", "ALTER", "DROP", "RECREATE", "DECLARE", "GRANT",
                                   "REVOKE", "COMMENT", "SET GENERATOR", "SET STATISTICS"})
            if (startsWithWord(s, w)) return true;
        return false;
    };
    for (const std::string& stmt : splitScript(script)) {
        if (startsWithWord(stmt, "COMMIT")) {
            if (data) data->commit(), data.reset();
            continue;
        }
        try {
            if (isDdl(stmt)) {
                if (data) data->commit(), data.reset();
                execute(stmt);
            } else {
                if (!data) data.emplace(begin());
                data->execute(stmt);
            }
        } catch (const FbError& e) {
            std::string head = stmt.substr(0, 200);
            throw FbError(std::string(e.what()) + "\nno comando: " + head, e.gdsCode(), e.sqlCode());
        }
    }
    if (data) data->commit();
}

}  // namespace aplicmt::fb
