// A thin RAII layer over the Firebird client API.
//
// The client library is loaded at run time by the name the configuration gives, so the same
// binary serves a local database file (opened by the embedded engine) and a server
// ("host:/path"). Connections speak UTF8; transactions are read committed and wait on locks.
// Every value enters a statement as a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/value.h"

namespace Firebird {
class IMaster;
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
}  // namespace Firebird

namespace aplicmt::fb {

// An error raised by the server or the client library. `what()` is the server's message as
// the users' programs have always shown it; the codes tell the kind.
class FbError : public std::runtime_error {
public:
    FbError(const std::string& message, int64_t gdsCode, int sqlCode)
        : std::runtime_error(message), gdsCode_(gdsCode), sqlCode_(sqlCode) {}
    int64_t gdsCode() const { return gdsCode_; }
    int sqlCode() const { return sqlCode_; }

private:
    int64_t gdsCode_;
    int sqlCode_;
};

// The name of this platform's Firebird client library.
std::string defaultClientLibrary();
// The library loaded for a configured name: the name, or the platform's client when it is
// empty or a Windows library name copied from a workstation's configuration.
std::string clientLibraryName(const std::string& requested);
// The version of the client library `library` loads ("3.0"; empty: the default library);
// throws FbError when it cannot be loaded.
std::string clientVersion(const std::string& library = {});

struct ConnectParams {
    std::string database;  // a local file path (embedded engine) or "host:/path"
    std::string user = "QTDNORVA8";
    std::string password = "wtxk";
    std::string role;  // empty: none
    std::string charset = "UTF8";
    std::string clientLibrary;  // empty: defaultClientLibrary()
    // A connection attempt gives up after this many seconds; 0 waits as long as the client
    // does. A lock held by another transaction is waited for up to the statement limit, and
    // a call to a server that does not answer for that long (a second attachment pings it
    // while the call runs) is aborted, each with a message naming the cause, the server and
    // the database; a long query that the server is working on is never cut. 0 no limit.
    int connectTimeoutSeconds = 15;
    int statementTimeoutSeconds = 60;
};

// For tests: the n-th call of a kind from now (1 the next) fails as the server would fail it;
// 0 turns the failure off. The calls are counted in every connection of the process.
enum class FaultPoint { Statement = 0, Fetch = 1, Commit = 2 };
void injectFailure(FaultPoint point, int n);
// The calls of the kind since the last injectFailure.
int faultCalls(FaultPoint point);
// For tests: how many times a connection was asked to ping its server (connected()).
int pingCount();

using Params = std::vector<Value>;

struct Column {
    std::string name;   // the alias, as the query names the column
    std::string field;  // the underlying field name, when there is one
    std::string relation;
    int sqlType = 0;  // Firebird SQL_* code (without the nullable bit)
    int scale = 0;
    unsigned length = 0;  // characters for text columns
};

class Transaction;
class Statement;

// A row of a result, with its columns' names.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const std::vector<Column>> columns, std::vector<Value> values)
        : columns_(std::move(columns)), values_(std::move(values)) {}
    size_t size() const { return values_.size(); }
    const Value& operator[](size_t i) const { return values_.at(i); }
    // By column name, compared without case; throws when there is no such column.
    const Value& operator[](std::string_view name) const;
    bool has(std::string_view name) const;
    const std::vector<Value>& values() const { return values_; }
    const std::vector<Column>& columns() const { return *columns_; }

private:
    std::shared_ptr<const std::vector<Column>> columns_;
    std::vector<Value> values_;
};

// A result set being fetched; rows are read one at a time.
class Cursor {
public:
    Cursor(Cursor&&) noexcept;
    Cursor& operator=(Cursor&&) noexcept;
    ~Cursor();
    bool next();
    const Row& row() const { return row_; }
    const std::vector<Column>& columns() const { return *columns_; }
    size_t columnIndex(std::string_view name) const;  // throws when missing

private:
    friend class Statement;
    friend class Transaction;
    struct Impl;
    explicit Cursor(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const std::vector<Column>> columns_;
    Row row_;
};

// A statement prepared once, executed many times within its transaction. Its cursors share
// it: a cursor stays good after the statement object is gone.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();
    // Runs a statement that returns no rows (or one row: EXECUTE PROCEDURE ... RETURNING);
    // returns the rows affected.
    uint64_t execute(const Params& params = {});
    Cursor open(const Params& params = {});
    bool returnsRows() const;
    const std::vector<Column>& columns() const;
    size_t paramCount() const;

private:
    friend class Transaction;
    friend class Cursor;
    struct Impl;
    explicit Statement(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

class Connection;

class Transaction {
public:
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();  // rolls back when still active
    Statement prepare(std::string_view sql);
    uint64_t execute(std::string_view sql, const Params& params = {});
    Cursor open(std::string_view sql, const Params& params = {});
    // All rows of a query, for small results.
    std::vector<Row> query(std::string_view sql, const Params& params = {});
    void commit();
    void rollback();
    bool active() const;

private:
    friend class Connection;
    friend class Statement;
    struct Impl;
    explicit Transaction(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

class Connection {
public:
    static std::unique_ptr<Connection> open(const ConnectParams& params);
    // Creates a new database (dialect 3) with the given default character set.
    static std::unique_ptr<Connection> create(const ConnectParams& params,
                                              const std::string& defaultCharset = "WIN1252",
                                              int pageSize = 8192);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Transaction begin();
    // One statement in its own transaction, committed.
    uint64_t execute(std::string_view sql, const Params& params = {});
    std::vector<Row> query(std::string_view sql, const Params& params = {});
    // Runs a script of statements ("SET TERM" changes the terminator; comments and blank
    // lines are skipped). Each DDL statement is committed on its own, so later statements see
    // it; data statements between them share one transaction.
    void executeScript(std::string_view script);
    // Detaches; transactions still open keep the attachment until they end.
    void close();
    // Asks the server (a round trip): false when the attachment is gone.
    bool connected() const;
    // Without asking the server: closed, or a call found the connection gone (the server
    // lost, or the call aborted after a stop or the server's silence). A reconnect helps.
    bool lost() const;
    // A new attachment with the same parameters, in this same object: whoever holds a
    // reference to the connection carries on with the new one; transactions of the old one
    // fail cleanly.
    void reconnect();
    const ConnectParams& params() const { return params_; }

private:
    friend class Transaction;
    struct Impl;
    Connection(std::unique_ptr<Impl> impl, ConnectParams params);
    std::unique_ptr<Impl> impl_;
    ConnectParams params_;
};

// Splits a script into statements, following SET TERM. Exposed for tests.
std::vector<std::string> splitScript(std::string_view script);

}  // namespace aplicmt::fb
