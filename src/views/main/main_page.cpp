/*
 * Builds the page as an empty, named widget.
 */
#include "views/main/main_page.h"

namespace kiymet {

MainPage::MainPage(MainViewModel &, QWidget *parent)
    : QWidget(parent)
{
    // Style sheets can select the page as #mainPage.
    setObjectName(QStringLiteral("mainPage"));
}

} // namespace kiymet
