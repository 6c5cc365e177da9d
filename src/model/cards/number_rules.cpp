/*
 * Reads no text as a number, formats each number as empty text and leaves the text holder
 * unchanged.
 */
#include "model/cards/number_rules.h"

#include "state/text_holder.h"

namespace kiymet {

std::optional<double> readNumber(QStringView) { return std::nullopt; }
std::optional<qint64> readWholeNumber(QStringView) { return std::nullopt; }
QString formatFixed(double, int) { return {}; }
void stripInnerMinus(TextHolder &) { }
QString formatShortest(double) { return {}; }

} // namespace kiymet
