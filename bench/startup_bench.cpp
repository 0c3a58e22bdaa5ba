// SPDX-License-Identifier: MIT
// Start-up of the real application up to its first painted main window.
//
// Launches the built `albumhaul` again and again and times each launch until the
// window reports its first paint (the "albumhaul.startup" logging category, off unless
// asked for), then stops it. Prints every launch and the summary.
//
// usage: bench_startup [LAUNCHES] [PLATFORM]
//   LAUNCHES  how many launches to time (default 20)
//   PLATFORM  the Qt platform to show the window on (default offscreen; xcb needs
//             DISPLAY)

#include <algorithm>
#include <cstdio>
#include <optional>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <vector>

namespace {

constexpr int DefaultLaunches = 20;
constexpr int LaunchTimeoutMs = 20000;
const QByteArray PaintedLine = QByteArrayLiteral("main window painted");

QProcessEnvironment launchEnvironment(const QString &platform, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("albumhaul.startup.info=true"));
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{message}"));
    // The application never touches its home folder at start-up; this keeps it honest.
    environment.insert(QStringLiteral("HOME"), home);
    return environment;
}

void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(LaunchTimeoutMs);
}

// Milliseconds from the launch to the first painted window; nothing on failure.
std::optional<double> timeOneLaunch(const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer clock;
    clock.start();
    process.start(QString::fromUtf8(ALBUMHAUL_BINARY), {});
    const QDeadlineTimer deadline(LaunchTimeoutMs);
    QByteArray errors;
    while (!errors.contains(PaintedLine)) {
        if (deadline.hasExpired() ||
            (process.state() == QProcess::NotRunning && !process.bytesAvailable())) {
            std::fprintf(stderr, "no painted window: %s\n", errors.constData());
            stop(process);
            return std::nullopt;
        }
        process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        errors += process.readAllStandardError();
    }
    const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
    stop(process);
    return elapsedMs;
}

double percentile(std::vector<double> sorted, double fraction)
{
    const auto index = std::size_t(fraction * double(sorted.size() - 1) + 0.5);
    return sorted.at(index);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int launches = arguments.size() > 1 ? arguments.at(1).toInt() : DefaultLaunches;
    const QString platform = arguments.size() > 2 ? arguments.at(2) : QStringLiteral("offscreen");
    if (launches <= 0) {
        std::fprintf(stderr, "usage: bench_startup [LAUNCHES] [PLATFORM]\n");
        return 2;
    }

    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    const QProcessEnvironment environment = launchEnvironment(platform, home.path());

    std::printf("start-up to a painted main window, %d launches on %s\n", launches,
                qPrintable(platform));
    std::vector<double> times;
    for (int launch = 1; launch <= launches; ++launch) {
        const std::optional<double> elapsed = timeOneLaunch(environment);
        if (!elapsed)
            return 1;
        times.push_back(*elapsed);
        std::printf("  launch %2d: %7.1f ms\n", launch, *elapsed);
    }
    std::sort(times.begin(), times.end());
    std::printf("min %.1f ms, median %.1f ms, 90th percentile %.1f ms, max %.1f ms\n",
                times.front(), percentile(times, 0.5), percentile(times, 0.9), times.back());
    return 0;
}
