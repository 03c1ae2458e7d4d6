/*
 * Turns a register address text into an SQLite path or a PostgreSQL connection, letting libpq's
 * own parser decide what the text holds and which values are secrets. Parsed options are written
 * back as keyword='value' text, with secrets kept, masked or dropped depending on whether the text
 * goes to libpq, a message or a setting. chooseRegister picks the text from the argument, then
 * LOGGERCONFIG_REGISTER, then the default file, and for PostgreSQL also checks that PGPASSFILE is
 * private.
 */
#include "register_address.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// rfind from position 0 can only match at the start, so this is a prefix test that never searches
// further into the text.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool isPostgresUri(const std::string& text) {
    return startsWith(text, "postgresql://") || startsWith(text, "postgres://");
}

// A text libpq may take for a connection: a URI of its own, or keyword=value
// pairs. Anything else without a scheme is a file.
bool looksLikePostgres(const std::string& text) {
    // Any '=' outside a "sqlite:" text counts, so a plain file name holding '=' is read as
    // PostgreSQL and must be written as sqlite:PATH.
    return isPostgresUri(text) || (text.find('=') != std::string::npos && !startsWith(text, "sqlite:"));
}

struct ConnectionOption {
    std::string keyword;
    std::string value;
    bool secret;  // libpq hides it in a connection dialog: a password
};
using ConnectionOptions = std::vector<ConnectionOption>;

// The options libpq itself reads from the text, or nothing when it cannot
// read them. Its message is not kept: it may quote a piece of the text.
std::optional<ConnectionOptions> libpqOptions(const std::string& text) {
    char* error = nullptr;
    // On failure libpq sets error to a message that may quote the text; it is freed unread.
    PQconninfoOption* parsed = PQconninfoParse(text.c_str(), &error);
    if (error) PQfreemem(error);
    if (!parsed) return std::nullopt;
    ConnectionOptions options;
    // The array ends at a null keyword. Only options with a value are kept, and a value counts as
    // secret when libpq's dispchar is "*" and the value is not empty, so password='' is no secret.
    for (const PQconninfoOption* o = parsed; o->keyword; ++o)
        if (o->val)
            options.push_back({o->keyword, o->val, o->dispchar && std::strcmp(o->dispchar, "*") == 0 && *o->val});
    PQconninfoFree(parsed);
    return options;
}

bool anySecret(const ConnectionOptions& options) {
    return std::any_of(options.begin(), options.end(), [](const ConnectionOption& o) { return o.secret; });
}

enum class Secrets { Kept, Masked, Dropped };

// keyword='value' pairs as libpq reads them back, quotes and backslashes escaped.
std::string keywordText(const ConnectionOptions& options, Secrets secrets) {
    std::string text;
    for (const auto& o : options) {
        if (o.secret && secrets == Secrets::Dropped) continue;
        // Masked output names the keyword but not the value, e.g. password='***'.
        const std::string value = o.secret && secrets == Secrets::Masked ? "***" : o.value;
        std::string quoted;
        for (char c : value) {
            // A value it's becomes 'it\'s', which libpq reads back unchanged.
            if (c == '\'' || c == '\\') quoted += '\\';
            quoted += c;
        }
        if (!text.empty()) text += ' ';
        text += o.keyword + "='" + quoted + "'";
    }
    return text;
}

constexpr const char* UnreadableAddress =
    "libpq cannot read the register address as a PostgreSQL connection (a postgresql:// URI or keyword=value "
    "pairs); a file whose name holds '=' is given as sqlite:PATH";

constexpr const char* InlinePasswordRefusal =
    "the register address carries a password, which other users can read in the process list and which stays "
    "in shell history; put it in PGPASSFILE (mode 0600) or give --accept-inline-password";

// libpq waits at least this long for a connection, whatever it is given.
constexpr std::chrono::seconds ShortestConnectWait{2};

}  // namespace

bool hasInlinePassword(const std::string& address) {
    if (!looksLikePostgres(address)) return false;
    const auto options = libpqOptions(address);
    return options && anySecret(*options);
}

std::string passwordRemoved(const std::string& address) {
    if (!looksLikePostgres(address)) return address;
    const auto options = libpqOptions(address);
    if (!options) return {};
    return anySecret(*options) ? keywordText(*options, Secrets::Dropped) : address;
}

RegisterAddressParse parseRegisterAddress(const std::string& text, bool acceptInlinePassword) {
    if (text.empty()) return {std::nullopt, "the register address is empty"};
    // libpq and the file system read up to a NUL, and a control character
    // would reach every message that names the register.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return {std::nullopt, "the register address holds a control character"};
    if (startsWith(text, "sqlite:")) {
        // Drops the seven characters of "sqlite:"; a bare "sqlite:" leaves an empty path and is
        // refused.
        const std::string path = text.substr(7);
        if (path.empty()) return {std::nullopt, "the register address names no file"};
        return {RegisterAddress{RegisterEngine::Sqlite, path, path}, {}};
    }
    if (looksLikePostgres(text)) {
        const auto options = libpqOptions(text);
        if (!options) return {std::nullopt, UnreadableAddress};
        // Without a secret the text is both what libpq gets and what messages show.
        if (!anySecret(*options)) return {RegisterAddress{RegisterEngine::Postgres, text, text}, {}};
        if (!acceptInlinePassword) return {std::nullopt, InlinePasswordRefusal};
        // An accepted secret stays in connect, while shown is rebuilt from the parsed options with
        // the secret masked.
        return {RegisterAddress{RegisterEngine::Postgres, text, keywordText(*options, Secrets::Masked)}, {}};
    }
    // Any other scheme is refused; a text without "://" is taken as an SQLite path.
    if (text.find("://") != std::string::npos)
        return {std::nullopt, "the register address is neither a postgresql:// URI nor a file"};
    return {RegisterAddress{RegisterEngine::Sqlite, text, text}, {}};
}

std::string postgresConnection(const RegisterAddress& address, std::chrono::seconds limit) {
    auto options = libpqOptions(address.connect);
    // Only reached for a text libpq could not read; it goes out unchanged.
    if (!options) return address.connect;
    // A limit of 1 s becomes 2 s; a limit of 30 s stays 30 s.
    const std::chrono::seconds wait = std::max(limit, ShortestConnectWait);
    auto given = std::find_if(options->begin(), options->end(),
                              [](const ConnectionOption& o) { return o.keyword == "connect_timeout"; });
    if (given == options->end()) {
        options->push_back({"connect_timeout", std::to_string(wait.count()), false});
    } else {
        // libpq takes zero, a negative or an unreadable number for "wait without limit".
        const long asked = std::strtol(given->value.c_str(), nullptr, 10);
        // With a 30 s wait, connect_timeout=60 becomes 30, "0" or "abc" (strtol gives 0) becomes
        // 30, and "10" is kept.
        if (asked <= 0 || asked > wait.count()) given->value = std::to_string(wait.count());
    }
    return keywordText(*options, Secrets::Kept);
}

std::vector<std::string> addressSecrets(const RegisterAddress& address) {
    std::vector<std::string> secrets;
    if (address.engine != RegisterEngine::Postgres) return secrets;
    // Values are taken as libpq decodes them, so a percent-encoded password is listed in its
    // decoded form.
    if (const auto options = libpqOptions(address.connect))
        for (const auto& o : *options)
            if (o.secret) secrets.push_back(o.value);
    return secrets;
}

RegisterChoice chooseRegister(const std::string& given, bool acceptInlinePassword) {
    std::string text = given;
    // An empty argument falls back to the environment variable, and an empty variable falls back
    // to the default path.
    if (text.empty())
        if (const char* variable = std::getenv("LOGGERCONFIG_REGISTER")) text = variable;
    if (text.empty()) text = defaultRegisterPath();
    RegisterAddressParse parsed = parseRegisterAddress(text, acceptInlinePassword);
    if (!parsed.address) return {std::nullopt, parsed.error};
    // The password file only matters to libpq, so an SQLite register skips this check.
    if (parsed.address->engine == RegisterEngine::Postgres)
        if (std::string problem = passwordFileProblem(); !problem.empty()) return {std::nullopt, problem};
    return {parsed.address, {}};
}

std::string defaultRegisterPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored.
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/loggerconfig/register.sqlite";
    const char* home = std::getenv("HOME");
    // With HOME unset, the path is relative to the working folder.
    return std::string(home ? home : ".") + "/.local/share/loggerconfig/register.sqlite";
}

std::string passwordFileProblem() {
    const char* file = std::getenv("PGPASSFILE");
    // An unset or empty PGPASSFILE, or one that cannot be stat'ed (for example a missing file),
    // raises no problem.
    if (!file || !*file) return {};
    struct stat st {};
    if (::stat(file, &st) != 0) return {};
    // Any group or other permission bit fails the check: 0640 does, while 0600 and 0400 pass.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return std::string("the password file ") + file + " may be read by others; make it mode 0600";
    return {};
}
