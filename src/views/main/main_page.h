#pragma once

#include <QWidget>

namespace kiymet {

struct MainViewModel;

// The main screen: shows MainPageState and lives until the window closes.
class MainPage : public QWidget {
    Q_OBJECT

public:
    explicit MainPage(MainViewModel &account, QWidget *parent = nullptr);
};

} // namespace kiymet
