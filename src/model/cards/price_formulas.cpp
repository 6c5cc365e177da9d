/*
 * Reports UnknownKind for each calculation and leaves its arguments untouched.
 */
#include "model/cards/price_formulas.h"

namespace kiymet {

CalcOutcome calculateAll(BorsaIstanbul &, const QuoteStore &) { return { CalcOutcome::UnknownKind }; }

} // namespace kiymet
