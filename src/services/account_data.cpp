#include "services/account_data.h"

#include "model/cards/number_rules.h"
#include "view_models/main_view_model.h"

namespace kiymet {

namespace {

// How one key of the account data is taken.
enum class KeyKind {
    String, // must be a JSON string; becomes the holder's text unchanged
    Boolean, // must be true or false
    TextForm, // anything, written as its text form (missing → "null")
    AccountId, // String or TextForm, as the caller asks
};

struct AccountKey {
    const char *name;
    KeyKind kind;
    TextHolder MainViewModel::*text = nullptr;
    bool MainViewModel::*flag = nullptr; // nullptr for a boolean that is only validated
};

// The order is part of the rules: a bad key leaves the keys before it applied.
const AccountKey accountKeys[] = {
    { "ip", KeyKind::String, &MainViewModel::ip },
    { "port", KeyKind::String, &MainViewModel::port },
    { "isFX", KeyKind::Boolean, nullptr, &MainViewModel::isFX },
    { "isTickdata", KeyKind::Boolean, nullptr, &MainViewModel::isTickdata },
    { "isCustom", KeyKind::Boolean },
    { "fxUsdTryPlace", KeyKind::TextForm, &MainViewModel::fxUsdTryPlace },
    { "fxGauUsdPlace", KeyKind::TextForm, &MainViewModel::fxGauUsdPlace },
    { "fxGauTryPlace", KeyKind::TextForm, &MainViewModel::fxGauTryPlace },
    { "fxOnsPlace", KeyKind::TextForm, &MainViewModel::fxOnsPlace },
    { "fxAccountId", KeyKind::AccountId, &MainViewModel::fxAccountId },
    { "fxAccountPassword", KeyKind::AccountId, &MainViewModel::fxAccountPassword },
    { "tickDataIsRona", KeyKind::Boolean },
    { "tickDataIsHarem", KeyKind::Boolean, nullptr, &MainViewModel::tickDataIsHarem },
    { "tickDataIsSaglamoglu", KeyKind::Boolean },
    { "tickDataIsAhlatci", KeyKind::Boolean },
    { "tickDataIsNadir", KeyKind::Boolean, nullptr, &MainViewModel::tickDataIsNadir },
    { "tickDataIsIdeal", KeyKind::Boolean, nullptr, &MainViewModel::tickDataIsIdeal },
    { "tickDataIsOzbey", KeyKind::Boolean, nullptr, &MainViewModel::tickDataIsOzbey },
};

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Applies one key; false when it is missing or of the wrong type.
bool applyKey(const AccountKey &key, const nlohmann::json &data, MainViewModel &settings,
    AccountIdForm idForm)
{
    const auto found = data.find(key.name);
    const nlohmann::json *value = found == data.end() ? nullptr : &*found;
    KeyKind kind = key.kind;
    if (kind == KeyKind::AccountId)
        kind = idForm == AccountIdForm::TextForm ? KeyKind::TextForm : KeyKind::String;

    if (kind == KeyKind::TextForm) {
        (settings.*key.text).setText(value ? jsonTextForm(*value) : QStringLiteral("null"));
        return true;
    }
    if (kind == KeyKind::Boolean) {
        if (!value || !value->is_boolean())
            return false;
        if (key.flag)
            settings.*key.flag = value->get<bool>();
        return true;
    }
    if (!value || !value->is_string())
        return false;
    (settings.*key.text).setText(fromUtf8(value->get_ref<const std::string &>()));
    return true;
}

} // namespace

std::optional<QString> applyAccountData(
    const nlohmann::json &data, MainViewModel &settings, AccountIdForm idForm)
{
    // A value that is not an object has no keys, so it stops at the first one.
    for (const AccountKey &key : accountKeys) {
        if (!applyKey(key, data, settings, idForm))
            return QString::fromLatin1(key.name);
    }
    return std::nullopt;
}

QString jsonTextForm(const nlohmann::json &value)
{
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
    case Type::string:
        return fromUtf8(value.get_ref<const std::string &>());
    case Type::number_integer:
        return QString::number(value.get<qint64>());
    case Type::number_unsigned:
        return QString::number(value.get<quint64>());
    case Type::number_float:
        return formatShortest(value.get<double>());
    case Type::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Type::null:
    case Type::discarded:
        return QStringLiteral("null");
    case Type::object:
    case Type::array:
    case Type::binary:
        // No account key expects these; their compact JSON keeps what arrived readable.
        break;
    }
    return fromUtf8(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace kiymet
