#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace kiymet {

struct MainViewModel;

// How "fxAccountId" and "fxAccountPassword" are taken: as their text form (the user check) or
// as keys that must be JSON strings (the login page).
enum class AccountIdForm { TextForm, StringOnly };

// Applies the account data key by key in the fixed order; stops at the first missing or
// mistyped key, leaving the keys before it applied. Returns that key, or nullopt when all applied.
std::optional<QString> applyAccountData(const nlohmann::json &data, MainViewModel &settings,
                                        AccountIdForm idForm);

// A JSON value as text: strings unchanged, integers as digits, reals in their shortest form
// with at least one decimal, "true"/"false", and "null" for null or a missing value.
QString jsonTextForm(const nlohmann::json &value);

} // namespace kiymet
