// SPDX-License-Identifier: GPL-3.0-or-later

// Account data read the way a reply body is read, then applied in both forms of the account id:
// no crash, a body nested deeper than the limit is refused before any value is built, every other
// JSON text is read, and what the data does to the account settings does not depend on what they
// held before: a key applied sets its field whatever it held (a false flag clears a true one), a
// key not applied leaves its field alone, and the data stops at the same key either way.
#include "core/services/account_data.h"
#include "core/view_models/main_view_model.h"
#include "fuzz_support.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>

namespace {

// The deepest nesting of brackets outside strings, counted on the bytes themselves.
int bracketDepth(std::string_view text)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Every field of the account settings, flags as "0" or "1".
std::array<QString, 14> fields(const kiymet::MainViewModel &s)
{
    const auto flag = [](bool value) { return QString(value ? u'1' : u'0'); };
    return { flag(s.isFX), flag(s.isTickdata), flag(s.tickDataIsHarem), flag(s.tickDataIsIdeal),
        flag(s.tickDataIsOzbey), flag(s.tickDataIsNadir), s.ip.text(), s.port.text(),
        s.fxAccountId.text(), s.fxAccountPassword.text(), s.fxUsdTryPlace.text(),
        s.fxGauUsdPlace.text(), s.fxGauTryPlace.text(), s.fxOnsPlace.text() };
}

// Settings unlike fresh ones in every field: flags true, texts set.
void fillEarlier(kiymet::MainViewModel &s)
{
    for (bool *flag : { &s.isFX, &s.isTickdata, &s.tickDataIsHarem, &s.tickDataIsIdeal,
             &s.tickDataIsOzbey, &s.tickDataIsNadir })
        *flag = true;
    for (kiymet::TextHolder *text : { &s.ip, &s.port, &s.fxAccountId, &s.fxAccountPassword,
             &s.fxUsdTryPlace, &s.fxGauUsdPlace, &s.fxGauTryPlace, &s.fxOnsPlace })
        text->setText(QStringLiteral("earlier"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    nlohmann::json json;
    const kiymet::JsonRead read = kiymet::parseShallowJson(text, json);
    // accept() builds no value, so it is safe on any depth. A text that is not JSON may be
    // refused for its depth before its fault is reached.
    if (!nlohmann::json::accept(text)) {
        FUZZ_CHECK(read != kiymet::JsonRead::Parsed);
        return 0;
    }
    // The parser takes a NUL byte as the end of the text, so it may accept what lies before one;
    // JSON holds none, and such a text is refused.
    if (text.find('\0') != std::string_view::npos) {
        FUZZ_CHECK(read == kiymet::JsonRead::NotJson);
        return 0;
    }
    const bool tooDeep = bracketDepth(text) > kiymet::maxJsonDepth;
    FUZZ_CHECK(read == (tooDeep ? kiymet::JsonRead::TooDeep : kiymet::JsonRead::Parsed));
    if (tooDeep)
        return 0;
    kiymet::jsonTextForm(json);
    if (!json.is_object())
        return 0;
    for (const auto form : { kiymet::AccountIdForm::TextForm, kiymet::AccountIdForm::StringOnly }) {
        kiymet::MainViewModel fresh;
        kiymet::MainViewModel earlier;
        fillEarlier(earlier);
        const auto freshBefore = fields(fresh);
        const auto earlierBefore = fields(earlier);
        const std::optional<QString> stoppedAt = kiymet::applyAccountData(json, fresh, form);
        FUZZ_CHECK(kiymet::applyAccountData(json, earlier, form) == stoppedAt);
        const auto freshAfter = fields(fresh);
        const auto earlierAfter = fields(earlier);
        for (size_t i = 0; i < freshAfter.size(); ++i) {
            const bool applied = freshAfter[i] == earlierAfter[i];
            const bool untouched
                = freshAfter[i] == freshBefore[i] && earlierAfter[i] == earlierBefore[i];
            FUZZ_CHECK(applied || untouched);
            // All keys applied: nothing of what the settings held before is left.
            FUZZ_CHECK(stoppedAt || applied);
        }
    }
    return 0;
}
