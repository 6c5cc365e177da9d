// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// The tick-data server's market sources, by the ports the account service and the dealers know
// them by; written out here again so that a wrong port in the source table fails a test.
inline constexpr qint64 HaremPort = 64060;
inline constexpr qint64 PiyasaPort = 64061;
inline constexpr qint64 OzbeyPort = 64064;
inline constexpr qint64 NadirPort = 64067;
