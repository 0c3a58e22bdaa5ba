// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

class MenuBar1;

// The application object. It only brings up the single instances and takes them down
// again in order; everything the user does goes through the windows.
class App final : public QApplication
{
    Q_OBJECT

public:
    App(int &argc, char **argv);
    ~App() override;

    // The one App, or null before it is made.
    static App *instance();

    MenuBar1 &menuBar() const;
};
