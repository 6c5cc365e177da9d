// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Splits a fuzzer input into fields at NUL bytes, so one input can carry several texts.
class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : m_rest(reinterpret_cast<const char *>(data), size)
    {
    }

    std::string_view next()
    {
        const size_t end = m_rest.find('\0');
        const std::string_view field = m_rest.substr(0, end);
        m_rest = end == std::string_view::npos ? std::string_view {} : m_rest.substr(end + 1);
        return field;
    }
    QString nextText() { return QString::fromUtf8(next()); }
    uint8_t nextByte()
    {
        if (m_rest.empty())
            return 0;
        const auto byte = static_cast<uint8_t>(m_rest.front());
        m_rest.remove_prefix(1);
        return byte;
    }
    std::string_view rest() const { return m_rest; }

private:
    std::string_view m_rest;
};

// A broken promise of the rules: stop with a trace the fuzzer keeps.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition))                                                                          \
            std::abort();                                                                          \
    } while (false)
