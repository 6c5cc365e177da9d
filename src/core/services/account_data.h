// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace kiymet {

struct MainViewModel;

// How "fxAccountId" and "fxAccountPassword" are taken: as their text form (the user check) or
// as keys that must be JSON strings (the login page).
enum class AccountIdForm { TextForm, StringOnly };

// Applies the account data key by key in the fixed order; stops at the first missing or
// mistyped key, leaving the keys before it applied. A key whose text would be unsafe to use counts
// as mistyped: "ip" must be empty or a host name, "port" empty or a port number 1–65535, and
// "fxAccountId", which the FX ping carries, at most 64 letters, digits, "_" and "-". Returns that
// key, or nullopt when all applied.
std::optional<QString> applyAccountData(
    const nlohmann::json &data, MainViewModel &settings, AccountIdForm idForm);

// The deepest nesting a reply body may have. Account data is one object of plain values; a
// deeper body is refused before any value is built, since building, copying or printing a value
// nested a hundred thousand levels deep exhausts the stack.
constexpr int maxJsonDepth = 64;

enum class JsonRead { Parsed, NotJson, TooDeep };

// Parses `text` into `value`, refusing a text nested deeper than maxJsonDepth without building it.
JsonRead parseShallowJson(std::string_view text, nlohmann::json &value);

// A host name (letters, digits, "-" and "." in the ASCII form of the name) or an IPv4 or IPv6
// address: text that can name a peer but never carry other bytes onto a wire or into a log.
bool isHostName(const QString &text);

// A JSON value as text: strings unchanged, integers as digits, reals in their shortest form
// with at least one decimal, "true"/"false", and "null" for null or a missing value.
QString jsonTextForm(const nlohmann::json &value);

} // namespace kiymet
