/*
 * Leaves the application as it is: the call changes nothing.
 */
#include "utilities/fluent_theme.h"

#include <QApplication>

namespace kiymet {

void applyFluentTheme(QApplication &) { }

} // namespace kiymet
