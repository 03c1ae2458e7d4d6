#include "register_address.h"

#include <sys/stat.h>

#include <cctype>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool isPostgresUri(const std::string& text) {
    return startsWith(text, "postgresql://") || startsWith(text, "postgres://");
}

// The parts of a URI that may hold a password: [begin, end) of the password
// in "user:password@", and of each password= parameter value.
struct PasswordSpan {
    std::size_t begin;
    std::size_t end;
};

std::string lower(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::vector<PasswordSpan> passwordSpans(const std::string& uri) {
    std::vector<PasswordSpan> spans;
    const std::size_t authority = uri.find("://") + 3;
    const std::size_t authorityEnd = std::min(uri.find('/', authority), uri.find('?', authority));
    const std::size_t at = uri.rfind('@', authorityEnd == std::string::npos ? uri.size() : authorityEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = uri.find(':', authority);
        if (colon < at) spans.push_back({colon + 1, at});
    }
    const std::size_t query = uri.find('?', authority);
    if (query == std::string::npos) return spans;
    std::size_t start = query + 1;
    while (start <= uri.size()) {
        std::size_t end = uri.find('&', start);
        if (end == std::string::npos) end = uri.size();
        const std::size_t eq = uri.find('=', start);
        if (eq < end && lower(uri.substr(start, eq - start)) == "password") spans.push_back({eq + 1, end});
        start = end + 1;
    }
    return spans;
}

}  // namespace

bool hasInlinePassword(const std::string& uri) { return isPostgresUri(uri) && !passwordSpans(uri).empty(); }

std::string withoutPassword(const std::string& uri) {
    if (!isPostgresUri(uri)) return uri;
    std::string shown = uri;
    const auto spans = passwordSpans(uri);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) shown.replace(it->begin, it->end - it->begin, "***");
    return shown;
}

std::string passwordRemoved(const std::string& uri) {
    if (!isPostgresUri(uri)) return uri;
    std::string kept = uri;
    const auto spans = passwordSpans(uri);
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        if (kept[it->begin - 1] == ':') {
            kept.erase(it->begin - 1, it->end - it->begin + 1);  // "user:password@" -> "user@"
            continue;
        }
        // The whole "password=..." parameter and one separator with it.
        const std::size_t separator = it->begin - std::string("?password=").size();
        const bool followed = it->end < kept.size();
        if (kept[separator] == '?' && followed) kept.erase(separator + 1, it->end + 1 - (separator + 1));
        else kept.erase(separator, it->end - separator);
    }
    return kept;
}

RegisterAddressParse parseRegisterAddress(const std::string& text, bool acceptInlinePassword) {
    if (text.empty()) return {std::nullopt, "the register address is empty"};
    if (isPostgresUri(text)) {
        if (hasInlinePassword(text) && !acceptInlinePassword)
            return {std::nullopt,
                    "the register URI carries a password, which other users can read in the process list and "
                    "which stays in shell history; put it in PGPASSFILE (mode 0600) or give "
                    "--accept-inline-password"};
        return {RegisterAddress{RegisterEngine::Postgres, text, withoutPassword(text)}, {}};
    }
    const std::string path = startsWith(text, "sqlite:") ? text.substr(7) : text;
    if (path.empty()) return {std::nullopt, "the register address names no file"};
    if (path.find("://") != std::string::npos)
        return {std::nullopt, "the register address is neither a postgresql:// URI nor a file: " + path};
    return {RegisterAddress{RegisterEngine::Sqlite, path, path}, {}};
}

RegisterChoice chooseRegister(const std::string& given, bool acceptInlinePassword) {
    std::string text = given;
    if (text.empty())
        if (const char* variable = std::getenv("LOGGERCONFIG_REGISTER")) text = variable;
    if (text.empty()) text = defaultRegisterPath();
    RegisterAddressParse parsed = parseRegisterAddress(text, acceptInlinePassword);
    if (!parsed.address) return {std::nullopt, parsed.error};
    if (parsed.address->engine == RegisterEngine::Postgres)
        if (std::string problem = passwordFileProblem(); !problem.empty()) return {std::nullopt, problem};
    return {parsed.address, {}};
}

std::string defaultRegisterPath() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return std::string(dataHome) + "/loggerconfig/register.sqlite";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : ".") + "/.local/share/loggerconfig/register.sqlite";
}

std::string passwordFileProblem() {
    const char* file = std::getenv("PGPASSFILE");
    if (!file || !*file) return {};
    struct stat st {};
    if (::stat(file, &st) != 0) return {};
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        return std::string("the password file ") + file + " may be read by others; make it mode 0600";
    return {};
}
