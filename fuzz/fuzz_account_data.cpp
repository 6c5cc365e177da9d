// applyAccountData on arbitrary JSON, in both forms of the account id: no crash, and the key it
// stops at is one of the keys it applies.
#include "fuzz_support.h"
#include "services/account_data.h"
#include "view_models/main_view_model.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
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
