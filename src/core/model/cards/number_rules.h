// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The number rules serve the account data and the quote header as well as the cards, so they
// live beside the model's other records; this path stays for code written against it.
#include "core/model/number_rules.h"
