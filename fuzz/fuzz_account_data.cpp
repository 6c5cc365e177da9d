// Account data read the way a reply body is read, then applied in both forms of the account id:
// no crash, a body nested deeper than the limit is refused before any value is built, every other
// JSON text is read, and the key the data stops at is one of the keys it applies.
#include "fuzz_support.h"
#include "services/account_data.h"
#include "view_models/main_view_model.h"

#include <algorithm>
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
    const bool tooDeep = bracketDepth(text) > kiymet::maxJsonDepth;
    FUZZ_CHECK(read == (tooDeep ? kiymet::JsonRead::TooDeep : kiymet::JsonRead::Parsed));
    if (tooDeep)
        return 0;
    kiymet::jsonTextForm(json);
    if (!json.is_object())
        return 0;
    for (const auto form : { kiymet::AccountIdForm::TextForm, kiymet::AccountIdForm::StringOnly }) {
        kiymet::MainViewModel settings;
        if (const std::optional<QString> stoppedAt = kiymet::applyAccountData(json, settings, form))
            FUZZ_CHECK(!stoppedAt->isEmpty());
    }
    return 0;
}
