// Feeds outside text to the register-address reader, as --register,
// LOGGERCONFIG_REGISTER and the window's Register setting give it. A password
// libpq would read from the text is never shown, never kept by a setting and
// never taken unless accepted; a refusal is one short line that quotes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "register_address.h"

namespace {

bool oneShortLine(const std::string& text) {
    constexpr std::size_t LongestError = 400;
    if (text.empty() || text.size() > LongestError) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool accept = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const RegisterAddressParse parsed = parseRegisterAddress(text, accept);
    if (!parsed.address) {
        if (!oneShortLine(parsed.error)) std::abort();
        return 0;
    }
    if (!accept && hasInlinePassword(text)) std::abort();
    if (hasInlinePassword(passwordRemoved(text))) std::abort();
    // Another field may hold the same characters as the password: what is
    // checked is that every secret libpq reads from the shown text is masked.
    if (parsed.address->engine == RegisterEngine::Postgres)
        for (const auto& shownSecret : addressSecrets({RegisterEngine::Postgres, parsed.address->shown, {}}))
            if (shownSecret != "***") std::abort();
    if (parsed.address->engine == RegisterEngine::Postgres &&
        hasInlinePassword(postgresConnection(*parsed.address, std::chrono::seconds(5))) != hasInlinePassword(text))
        std::abort();
    return 0;
}
