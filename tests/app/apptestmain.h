// SPDX-License-Identifier: MIT
#pragma once

#include "windows/app.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The application object of a test program must be the real App, as in main.cpp, so
// that the menu bar and windows are made exactly as they are for the user. Its settings
// start empty, in a folder of the test's own: the user's never reach a test, nor does a
// test change them.
#define ALBUMHAUL_APP_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        const QTemporaryDir settings;                                                              \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());        \
        App app(argc, argv);                                                                       \
        TestObject testObject;                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&testObject, argc, argv);                                              \
    }
