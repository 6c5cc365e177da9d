// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/services/account_data.h"

#include "core/feeds/feed_sources.h"
#include "core/model/number_rules.h"
#include "core/view_models/main_view_model.h"

#include <QUrl>

#include <algorithm>

namespace kiymet {

namespace {

// How one key of the account data is taken.
enum class KeyKind {
    String, // must be a JSON string; becomes the holder's text unchanged
    Boolean, // must be true or false
    TextForm, // anything, written as its text form (missing → "null")
    AccountId, // String or TextForm, as the caller asks
};

// Texts that reach a socket address or the FX ping. Empty is allowed where a tick-data account
// has nothing to say.
bool isHostOrEmpty(const QString &text)
{
    return text.isEmpty() || isHostName(text);
}

bool isPortOrEmpty(const QString &text)
{
    return text.isEmpty() || readPort(text);
}

// No "<", ">", "|" or control character can end the ping's frame or field early.
bool isPlainIdentifier(const QString &text)
{
    return text.size() <= 64 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'_' || c == u'-';
    });
}

struct AccountKey {
    const char *name;
    KeyKind kind;
    TextHolder MainViewModel::*text = nullptr;
    bool MainViewModel::*flag = nullptr; // nullptr for a boolean that is only validated
    bool (*accepts)(const QString &) = nullptr; // a text key's further rule
};

// The order is part of the rules: a bad key leaves the keys before it applied.
const AccountKey accountKeys[] = {
    { "ip", KeyKind::String, &MainViewModel::ip, nullptr, isHostOrEmpty },
    { "port", KeyKind::String, &MainViewModel::port, nullptr, isPortOrEmpty },
    { "isFX", KeyKind::Boolean, nullptr, &MainViewModel::isFX },
    { "isTickdata", KeyKind::Boolean, nullptr, &MainViewModel::isTickdata },
    { "isCustom", KeyKind::Boolean },
    { "fxUsdTryPlace", KeyKind::TextForm, &MainViewModel::fxUsdTryPlace },
    { "fxGauUsdPlace", KeyKind::TextForm, &MainViewModel::fxGauUsdPlace },
    { "fxGauTryPlace", KeyKind::TextForm, &MainViewModel::fxGauTryPlace },
    { "fxOnsPlace", KeyKind::TextForm, &MainViewModel::fxOnsPlace },
    { "fxAccountId", KeyKind::AccountId, &MainViewModel::fxAccountId, nullptr, isPlainIdentifier },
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

    if (kind == KeyKind::Boolean) {
        if (!value || !value->is_boolean())
            return false;
        if (key.flag)
            settings.*key.flag = value->get<bool>();
        return true;
    }
    QString text;
    if (kind == KeyKind::TextForm)
        text = value ? jsonTextForm(*value) : QStringLiteral("null");
    else if (value && value->is_string())
        text = fromUtf8(value->get_ref<const std::string &>());
    else
        return false;
    if (key.accepts && !key.accepts(text))
        return false;
    (settings.*key.text).setText(text);
    return true;
}

// Counts the nesting while the parser reads, and stops it past the limit; builds nothing.
class DepthCheck : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t &) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override
    {
        return false;
    }

    bool tooDeep = false;

private:
    bool enter()
    {
        tooDeep = ++m_depth > maxJsonDepth;
        return !tooDeep;
    }
    bool leave()
    {
        --m_depth;
        return true;
    }

    int m_depth = 0;
};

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

JsonRead parseShallowJson(std::string_view text, nlohmann::json &value)
{
    // The reader takes a NUL for the end of its input and would ignore what follows; JSON text
    // never holds one.
    if (text.find('\0') != std::string_view::npos)
        return JsonRead::NotJson;
    DepthCheck check;
    if (!nlohmann::json::sax_parse(text, &check))
        return check.tooDeep ? JsonRead::TooDeep : JsonRead::NotJson;
    value = nlohmann::json::parse(text, nullptr, false);
    return value.is_discarded() ? JsonRead::NotJson : JsonRead::Parsed;
}

bool isHostName(const QString &text)
{
    // QUrl reads IPv4 and IPv6 addresses and turns an international name into its ASCII form;
    // what it lets through of a name's other characters is refused below.
    QUrl url;
    url.setHost(text, QUrl::StrictMode);
    const QString host = url.host(QUrl::FullyEncoded);
    return url.isValid() && !host.isEmpty() && host.size() <= 253
        && std::all_of(host.begin(), host.end(), [](QChar c) {
               return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                   || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u':';
           });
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
