// A stand-in for the photo service, reached by curl as an HTTP proxy. Prints the
// port it listens on, then serves until killed or until its lifetime ends, so that
// a server a test forgot cannot outlive the test run.

#include "httpserver.h"
#include "site.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fake photo service for the tests, reached as an HTTP proxy."));
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"), QStringLiteral("Folder of fixture pages."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("File that records every request."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"), QStringLiteral("Seconds until the server exits."),
                                            QStringLiteral("SECONDS"), QStringLiteral("600"));
    parser.addOptions({rootOption, logOption, lifetimeOption});
    parser.process(app);

    bool lifetimeOk = false;
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    if (!lifetimeOk || lifetime <= 0) {
        std::fputs("fakesite: --lifetime needs a positive number of seconds\n", stderr);
        return 2;
    }

    const Site site(parser.value(rootOption), parser.value(logOption));
    HttpServer server([&site](const Request &request) { return site.respond(request); });
    if (!server.listen()) {
        std::fputs("fakesite: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }

    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);

    QTimer::singleShot(std::chrono::seconds(lifetime), &app, &QCoreApplication::quit);
    return app.exec();
}
