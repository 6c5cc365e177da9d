#include "services/account_data.h"

#include "view_models/main_view_model.h"

namespace kiymet {

std::optional<QString> applyAccountData(const nlohmann::json &, MainViewModel &, AccountIdForm)
{
    return QString();
}

QString jsonTextForm(const nlohmann::json &) { return {}; }

} // namespace kiymet
