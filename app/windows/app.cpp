// SPDX-License-Identifier: MIT
#include "windows/app.h"

#include "windows/menubar1.h"
#include "windows/window1.h"
#include "windows/window2.h"

App::App(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Albumhaul"));
    // Docks and task bars group the windows with the desktop entry of this name.
    setDesktopFileName(QStringLiteral(ALBUMHAUL_APP_ID));
    // Quitting is the menu's business (and, without a global menu bar, the main
    // window's close button's); hiding the Instructions window must never end the app.
    setQuitOnLastWindowClosed(false);
    MenuBar1::instance();
}

App::~App()
{
    // Windows first: the main window may be holding the menu bar.
    Window2::release();
    Window1::release();
    MenuBar1::release();
}

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

MenuBar1 &App::menuBar() const
{
    return MenuBar1::instance();
}
