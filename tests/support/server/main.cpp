// SPDX-License-Identifier: MIT
// A stand-in for the photo service, reached by curl as an HTTP proxy (and through
// CONNECT tunnels for https). Prints the port it listens on, then serves until killed
// or until its lifetime ends, so that a server a test forgot cannot outlive the test
// run. With --name it prints one of the catalogue's names instead.

#include "server/httpserver.h"
#include "server/names.h"
#include "server/site.h"
#include "server/tlsidentity.h"

#include <chrono>
#include <cstdio>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

namespace {

// Names::print gives nothing for an unknown kind or arguments; the usage then goes to stderr and
// the exit code is 2, as for other bad options.
int printName(const QStringList &kindAndArguments)
{
    const std::optional<QByteArray> text = Names::print(kindAndArguments);
    if (!text) {
        const QString message = QStringLiteral("fakesite: unknown --name use\n") + Names::usage();
        std::fputs(message.toLocal8Bit().constData(), stderr);
        return 2;
    }
    // Writes the text's exact bytes with no newline added, so a caller can use the output as it
    // stands.
    std::fwrite(text->constData(), 1, static_cast<size_t>(text->size()), stdout);
    return 0;
}

// Accepts zero and any positive integer; ok turns false for text that is not an integer or is
// negative, and must point to a bool.
int positiveOrZero(const QString &text, bool *ok)
{
    const int value = text.toInt(ok);
    *ok = *ok && value >= 0;
    return value;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fake photo service for the tests, reached as an HTTP proxy.\n\n") +
        Names::usage());
    parser.addHelpOption();
    const QCommandLineOption rootOption(
        QStringLiteral("root"), QStringLiteral("Folder of fixture pages."), QStringLiteral("DIR"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("File that records every request."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption lifetimeOption(QStringLiteral("lifetime"),
                                            QStringLiteral("Seconds until the server exits."),
                                            QStringLiteral("SECONDS"), QStringLiteral("600"));
    const QCommandLineOption tlsOption(
        QStringLiteral("tls-dir"),
        QStringLiteral(
            "Folder of the test certificate authority (ca.pem) and the server's certificate; made "
            "there when missing. Without it CONNECT is refused."),
        QStringLiteral("DIR"));
    const QCommandLineOption latencyOption(
        QStringLiteral("latency-ms"),
        QStringLiteral("Delay every answer by this many milliseconds."), QStringLiteral("MS"),
        QStringLiteral("0"));
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Print a name (see above) instead of serving."),
        QStringLiteral("KIND"));
    parser.addOptions(
        {rootOption, logOption, lifetimeOption, tlsOption, latencyOption, nameOption});
    // process exits by itself on --help or an unknown option.
    parser.process(app);

    // --name is handled before the other options are checked, so a bad --lifetime does not stop
    // it; its value and the positional arguments form the kind and its arguments.
    if (parser.isSet(nameOption))
        return printName(QStringList{parser.value(nameOption)} + parser.positionalArguments());

    bool lifetimeOk = false;
    const int lifetime = parser.value(lifetimeOption).toInt(&lifetimeOk);
    // Zero is refused as well as non-numbers; the default is 600 seconds.
    if (!lifetimeOk || lifetime <= 0) {
        std::fputs("fakesite: --lifetime needs a positive number of seconds\n", stderr);
        return 2;
    }
    bool latencyOk = false;
    const int latency = positiveOrZero(parser.value(latencyOption), &latencyOk);
    if (!latencyOk) {
        std::fputs("fakesite: --latency-ms needs a number of milliseconds\n", stderr);
        return 2;
    }

    HttpServer::Settings settings;
    settings.latencyMs = latency;
    if (parser.isSet(tlsOption)) {
        // Makes the certificates in the folder when missing, else reads them; with no --tls-dir,
        // settings.tls stays empty and CONNECT is refused.
        settings.tls = TlsIdentity::load(parser.value(tlsOption));
        if (!settings.tls) {
            std::fputs("fakesite: cannot make or read the certificates\n", stderr);
            return 1;
        }
    }
    Site site(parser.value(rootOption), parser.value(logOption));
    // The callbacks hold site by reference; that stays valid because site outlives server, which
    // is declared after it and destroyed first.
    settings.arrived = [&site](const Request &request) { site.log(request); };
    settings.handler = [&site](const Request &request) { return site.respond(request); };
    settings.ended = [&site](const QByteArray &absoluteUrl) { site.noteEnded(absoluteUrl); };
    settings.hasEnded = [&site](const QByteArray &absoluteUrl) {
        return site.hasEnded(absoluteUrl);
    };
    HttpServer server(std::move(settings));
    // Port 0 lets the system choose; serverPort below reports the one chosen.
    if (!server.listenOnLocalHost()) {
        std::fputs("fakesite: cannot listen on 127.0.0.1\n", stderr);
        return 1;
    }

    std::printf("%u\n", static_cast<unsigned>(server.serverPort()));
    // Flushed at once because stdout to a pipe is buffered, and a reader would otherwise not see
    // the port line until much later.
    std::fflush(stdout);

    // Quits the event loop after the lifetime, ending the process even if no one kills it.
    QTimer::singleShot(std::chrono::seconds(lifetime), &app, &QCoreApplication::quit);
    return app.exec();
}
