// SPDX-License-Identifier: MIT
#include "client/fakesite.h"
#include "client/runexpectations.h"
#include "client/sandbox.h"
#include "fixtures/pagefixtures.h"

#include <algorithm>
#include <csignal>
#include <memory>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;
using RunExpectations::AddressError;
using RunExpectations::readFile;

namespace {

// Two minutes: the limit for a whole run in run(), and for waiting until the fake site has seen a
// request.
constexpr int RunTimeoutMs = 120'000;

// What a finished run left: its exit code, which is -1 after a crash or a timeout, and stdout and
// stderr decoded as UTF-8.
struct Finished
{
    int status = -1;
    QString out;
    QString err;
};

// True while the signal waits to be handled by the process.
bool isPending(qint64 pid, int signal)
{
    // A process that has gone reads as an empty status and so as nothing pending.
    const QByteArray status = readFile(u"/proc/"_s + QString::number(pid) + u"/status"_s);
    for (const QByteArray &line : status.split('\n')) {
        if (!line.startsWith("SigPnd:") && !line.startsWith("ShdPnd:"))
            continue;
        // mid(7) skips the seven-character tag; the rest is a hexadecimal mask in which signal n
        // is bit n-1, so SIGINT (2) tests 0x2 and SIGTERM (15) tests 0x4000.
        if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (signal - 1)))
            return true;
    }
    return false;
}

// The command lines of every process that names the text in its arguments.
QStringList processesNaming(const QString &text)
{
    QStringList found;
    // The entries include "." and ".."; only entries that start with a digit count as processes.
    for (const QString &pid : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        QByteArray line = readFile(u"/proc/"_s + pid + u"/cmdline"_s);
        // cmdline holds the arguments separated by NUL bytes, turned into spaces for a readable
        // failure message.
        if (pid.front().isDigit() && line.contains(text.toLocal8Bit()))
            found.append(QString::fromLocal8Bit(line.replace('\0', ' ')));
    }
    return found;
}

// Every part file (photos, README.TXT, scraped pages, curl config files) under the folder.
// Part files, and the private folders that hold the part files of many downloads.
QStringList partFilesUnder(const QString &folder)
{
    QStringList found;
    // Files and folders alike, hidden ones included, whose names start with .albumhaul-, at any
    // depth; an empty list means that no part was left.
    QDirIterator it(folder, {u".albumhaul-*"_s},
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

// `albumhaul` from a terminal: help, version, whole downloads, Ctrl+C and errors, all
// without a display.
class TestCommandLine final : public QObject
{
    Q_OBJECT

private slots:
    // init and cleanup run around every test function, so each test gets a fresh fake site and a
    // fresh sandbox.
    void init();
    void cleanup();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void downloadsAWholeSet();
    void secondRunFetchesNoImageAndExitsZero();
    void outputFolder_data();
    void outputFolder();
    void originalsAreCountedApart();
    void videosAreCountedApart();
    void embedMetadataWritesIntoThePhotos();
    void severalAddressesRunInTurnPastAnError();
    void partialRunsExitThreeUnlessAnErrorOutweighs_data();
    void partialRunsExitThreeUnlessAnErrorOutweighs();
    void errorExits_data();
    void errorExits();
    void firstSignalStopsAtOnce_data();
    void firstSignalStopsAtOnce();
    void stopDuringTheListingMakesNoFolder();
    void quietAndVerbose_data();
    void quietAndVerbose();
    void messageComesBeforeTheSummaryThroughAPipe();
    void addressWithoutADisplayDownloadsInTheTerminal();
    void killedRunLeavesNothingRunningAndTheNextRunTidiesUp();
    void endingAtOnceLeavesNothing_data();
    void endingAtOnceLeavesNothing();

private:
    // start returns once the process is launched, for tests that signal it in the middle of a run;
    // run waits for the end.
    void start(QProcess &process, const QStringList &arguments,
               const QProcessEnvironment &extra = {},
               const QString &program = QStringLiteral(ALBUMHAUL_BINARY)) const;
    Finished run(const QStringList &arguments,
                 const QString &program = QStringLiteral(ALBUMHAUL_BINARY)) const;
    // Where a run with no --output puts a set or album: a folder named after its number on the
    // sandbox desktop.
    QString setFolder(const QString &setId) const { return m_sandbox->desktop() + u'/' + setId; }

    // The sandbox is built from the site, so the site is made first and destroyed last.
    std::unique_ptr<FakeSite> m_site;
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestCommandLine::init()
{
    m_site = std::make_unique<FakeSite>();
    // A site that fails to start ends the test here, before a sandbox is built on it.
    QVERIFY(m_site->start());
    m_sandbox = std::make_unique<Sandbox>(*m_site);
    QVERIFY(m_sandbox->isValid());
}

void TestCommandLine::cleanup()
{
    // The sandbox goes before the site it was built on.
    m_sandbox.reset();
    m_site.reset();
}

void TestCommandLine::start(QProcess &process, const QStringList &arguments,
                            const QProcessEnvironment &extra, const QString &program) const
{
    // The sandbox's home and proxies, and no way at all to reach a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With these three removed, the program has no display to find, whatever the test machine has.
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    // extra is inserted last, so its values override inherited ones; variables the test itself set
    // with qputenv arrive through systemEnvironment.
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
}

Finished TestCommandLine::run(const QStringList &arguments, const QString &program) const
{
    QProcess process;
    start(process, arguments, {}, program);
    // A run that takes over two minutes is killed and reported as status -1 with empty output, so
    // a hang fails the comparisons instead of blocking the suite.
    if (!process.waitForFinished(RunTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Output is read only after the end, so both strings hold everything the program wrote.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

void TestCommandLine::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The version line ends in a newline, so it is compared with stdout as a whole.
    const QString version = u"Albumhaul "_s + QStringLiteral(ALBUMHAUL_EXPECTED_VERSION) + u'\n';
    QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << version << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << 0 << version << QString();
    // --help need only mention --no-window somewhere in its text.
    QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << u"--no-window"_s << QString();
    QTest::newRow("-h with an address")
        << QStringList{u"-h"_s, u"http://x/"_s} << 0 << u"Usage: albumhaul [options] [address...]"_s
        << QString();
    // Every usage error in these rows exits 2; every plain answer exits 0.
    QTest::newRow("--no-window alone") << QStringList{u"--no-window"_s} << 2 << QString()
                                       << u"--no-window needs at least one address"_s;
    QTest::newRow("unknown option") << QStringList{u"--no-window"_s, u"--fast"_s, u"x"_s} << 2
                                    << QString() << u"Unknown option 'fast'"_s;
    // Usage errors and Qt's own options are settled before a window would need a display.
    QTest::newRow("unknown option for the window")
        << QStringList{u"--bogus"_s} << 2 << QString()
        << u"albumhaul: Unknown option 'bogus'.\nUsage: albumhaul [options] [address...]\n"_s;
    QTest::newRow("unknown short option with an address")
        << QStringList{u"-x"_s, u"http://x/"_s} << 2 << QString() << u"Unknown option 'x'"_s;
    // -platform offscreen is taken as Qt's own option, not as an unknown one, and -v is still
    // answered.
    QTest::newRow("Qt's own option")
        << QStringList{u"-platform"_s, u"offscreen"_s, u"-v"_s} << 0 << version << QString();
    // -o, like --output, is refused without --no-window.
    QTest::newRow("--output for the window") << QStringList{u"-o"_s, u"."_s, u"http://x/"_s} << 2
                                             << QString() << u"--output needs --no-window."_s;
    QTest::newRow("--help-all is not offered")
        << QStringList{u"--help-all"_s} << 2 << QString() << u"Unknown option 'help-all'"_s;
    QTest::newRow("--quiet with --verbose")
        << QStringList{u"--no-window"_s, u"-q"_s, u"--verbose"_s, u"x"_s} << 2 << QString()
        << u"--quiet and --verbose cannot be used together."_s;
    QTest::newRow("--originals for the window")
        << QStringList{u"--originals"_s, u"http://x/"_s} << 2 << QString()
        << u"--originals needs --no-window."_s;
    QTest::newRow("--largest for the window") << QStringList{u"--largest"_s, u"http://x/"_s} << 2
                                              << QString() << u"--largest needs --no-window."_s;
    QTest::newRow("--embed-metadata for the window")
        << QStringList{u"--embed-metadata"_s, u"http://x/"_s} << 2 << QString()
        << u"--embed-metadata needs --no-window."_s;
}

void TestCommandLine::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Finished finished = run(arguments);
    QCOMPARE(finished.status, status);
    // An expected out that ends in a newline must be all of stdout; one without is only a piece of
    // it, as for --help.
    if (out.endsWith(u'\n'))
        QCOMPARE(finished.out, out);
    else
        QVERIFY2(finished.out.contains(out), qPrintable(finished.out));
    QVERIFY2(finished.err.contains(err), qPrintable(finished.err));
    // Both empty or both not: a row that expects no error fails on any stderr output.
    QVERIFY(err.isEmpty() == finished.err.isEmpty());
    // No answer to a usage question may create anything on the desktop.
    QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
}

void TestCommandLine::downloadsAWholeSet()
{
    const QString setId = u"72157600000000023"_s;
    const QString address = FakeSite::setAddress(setId);
    const Finished finished = run({u"--no-window"_s, address});

    QCOMPARE(finished.status, 0);
    // The same sentence goes to stdout and, with a newline, into README.TXT in the set folder.
    const QString message = RunExpectations::completionSentence(setId, 23, address);
    QCOMPARE(finished.out, message + u'\n');
    QCOMPARE(readFile(setFolder(setId) + u"/README.TXT"_s), message.toUtf8() + '\n');
    // Every one of the 23 large images must hold exactly the bytes the fake site serves for its
    // address.
    for (int k = 1; k <= 23; ++k) {
        QCOMPARE(readFile(setFolder(setId) + u"/large/"_s + FakeSite::largeFileName(setId, k)),
                 FakeSite::imageBytes(FakeSite::largeImageAddress(setId, k)));
    }
    // Redirected, the bar becomes one plain line a photo, up to the whole set.
    QString steps;
    // Percentages are rounded down by integer division: photo 1 shows 4% (100/23), photo 12 52%
    // (1200/23), photo 23 100%.
    for (int k = 1; k <= 23; ++k)
        steps += QStringLiteral("%1%  %2/23\n").arg(k * 100 / 23).arg(k);
    // stderr is compared whole: the reading line, the 23 progress lines and the summary naming the
    // folder, and nothing else.
    QCOMPARE(
        finished.err,
        u"Reading the album…\n"_s + steps +
            u"23 listed, 23 saved (23 large, 0 medium), 0 already there, 0 not downloaded: "_s +
            setFolder(setId) + u'\n');
}

void TestCommandLine::secondRunFetchesNoImageAndExitsZero()
{
    const QString setId = u"72157600000000003"_s;
    const QString address = FakeSite::setAddress(setId);
    QCOMPARE(run({u"--no-window"_s, address}).status, 0);
    // Only the second run's requests are kept, so the check below sees nothing but its own.
    m_site->clearRequests();

    const Finished again = run({u"--no-window"_s, address});

    QCOMPARE(again.status, 0);
    // The completion sentence is followed by the note for the 3 photos that were already there.
    QCOMPARE(again.out, RunExpectations::completionSentence(setId, 3, address) +
                            RunExpectations::alreadyThereNote(3) + u'\n');
    QVERIFY2(again.err.endsWith(u"\n3 listed, 0 saved (0 large, 0 medium), 3 already there, "
                                "0 not downloaded: "_s +
                                setFolder(setId) + u'\n'),
             qPrintable(again.err));
    // No request reaches an image server in the second run: the photos already there are not
    // fetched again.
    for (const QString &request : m_site->requests())
        QVERIFY2(!request.contains(u"://farm"_s), qPrintable(request));
}

void TestCommandLine::outputFolder_data()
{
    // What stands at "photos" in the working directory, what --output names, and the
    // complaint; an empty one for a run into photos/<set number>.
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");
    QTest::newRow("a folder") << u"folder"_s << u"photos"_s << QString();
    // ABSOLUTE is replaced in the test by the absolute path of photos.
    QTest::newRow("a folder, its path absolute") << u"folder"_s << u"ABSOLUTE"_s << QString();
    QTest::newRow("a missing folder")
        << QString() << u"photos"_s << u"--output: \"photos\" does not exist."_s;
    // The user who names a link to a folder means that folder.
    QTest::newRow("a link to a folder") << u"link"_s << u"photos/"_s << QString();
    QTest::newRow("a file") << u"file"_s << u"photos"_s
                            << u"--output: \"photos\" is not a folder."_s;
}

void TestCommandLine::outputFolder()
{
    QFETCH(QString, standing);
    QFETCH(QString, output);
    QFETCH(QString, error);
    // photos is made in the sandbox's working directory, where a relative --output is resolved.
    const QString photos = m_sandbox->workDir() + u"/photos"_s;
    if (standing == u"folder"_s)
        QVERIFY(QDir().mkdir(photos));
    if (standing == u"link"_s) {
        QVERIFY(QDir().mkdir(m_sandbox->workDir() + u"/elsewhere"_s));
        QVERIFY(QFile::link(m_sandbox->workDir() + u"/elsewhere"_s, photos));
    }
    if (standing == u"file"_s) {
        // Opened only to create an empty file; it is closed when it goes out of scope.
        QFile file(photos);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (output == u"ABSOLUTE"_s)
        output = photos;
    const QString setId = u"72157600000000002"_s;

    // The sandbox's working directory is the program's too.
    const Finished finished =
        run({u"--no-window"_s, u"--output"_s, output, FakeSite::setAddress(setId)});

    // Given --output, the desktop stays empty whatever the outcome.
    QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
    if (!error.isEmpty()) {
        QCOMPARE(finished.status, 2);
        QVERIFY2(finished.err.startsWith(u"albumhaul: "_s + error + u'\n'),
                 qPrintable(finished.err));
        // A refused folder is settled before any request reaches the site.
        QCOMPARE(m_site->requests(), QStringList());
        return;
    }
    QCOMPARE(finished.status, 0);
    // The canonical path resolves the link row to elsewhere, so the summary must name the real
    // folder.
    const QString folder = QFileInfo(photos).canonicalFilePath() + u'/' + setId;
    QVERIFY2(finished.err.endsWith(u": "_s + folder + u'\n'), qPrintable(finished.err));
    // Set 72157600000000002 has two photos, and both end up under large/.
    QCOMPARE(QDir(folder + u"/large"_s).entryList(QDir::Files),
             (QStringList{FakeSite::largeFileName(setId, 1), FakeSite::largeFileName(setId, 2)}));
    QVERIFY(QFile::exists(folder + u"/README.TXT"_s));
}

void TestCommandLine::originalsAreCountedApart()
{
    // Photos 1 to 4 and 6 offer originals, photo 5 none.
    const QString albumId = FakeSite::albumId(0, 6);
    const Finished finished =
        run({u"--no-window"_s, u"--originals"_s, FakeSite::albumAddress(albumId)});

    QCOMPARE(finished.status, 0);
    // The listing says what it is at as the API's pages arrive.
    QVERIFY2(finished.err.startsWith(u"Reading the album…\nListing: 6 of 6\n"_s),
             qPrintable(finished.err));
    // Five originals, plus one large image for photo 5, which has no original: 6 saved.
    QVERIFY2(finished.err.endsWith(u"\n6 listed, 6 saved (1 large, 0 medium, 5 original), "
                                   "0 already there, 0 not downloaded: "_s +
                                   setFolder(albumId) + u'\n'),
             qPrintable(finished.err));
    // The five originals go to their own folder, apart from large/.
    QCOMPARE(QDir(setFolder(albumId) + u"/original"_s).entryList(QDir::Files).size(), 5);
}

void TestCommandLine::videosAreCountedApart()
{
    // Items 4 and 8 are videos that arrive, item 12 one whose stream call fails.
    const QString albumId = FakeSite::albumId(6, 12);
    const Finished finished = run({u"--no-window"_s, FakeSite::albumAddress(albumId)});

    // Status 3: the run came to its end, but one item was not downloaded.
    QCOMPARE(finished.status, 3);
    QVERIFY2(finished.out.contains(u"  3 of them were videos.  1 of these photos could not be "
                                   "downloaded."_s),
             qPrintable(finished.out));
    // 11 saved is 9 large plus 2 videos; the failed stream leaves 1 not downloaded, while the
    // stdout note counts all 3 videos.
    QVERIFY2(finished.err.endsWith(u"\n12 listed, 11 saved (9 large, 0 medium, 2 video), "
                                   "0 already there, 1 not downloaded: "_s +
                                   setFolder(albumId) + u'\n'),
             qPrintable(finished.err));
    // The two videos that arrived go to their own folder.
    QCOMPARE(QDir(setFolder(albumId) + u"/video"_s).entryList(QDir::Files).size(), 2);
}

void TestCommandLine::embedMetadataWritesIntoThePhotos()
{
    const QString albumId = FakeSite::albumId(0, 2);
    QCOMPARE(run({u"--no-window"_s, u"--embed-metadata"_s, FakeSite::albumAddress(albumId)}).status,
             0);
    QFile photo(setFolder(albumId) + u"/large/"_s + FakeSite::albumFileName(albumId, 1, u"b"_s));
    QVERIFY(photo.open(QIODevice::ReadOnly));
    const QByteArray bytes = photo.readAll();
    // The saved file differs from the bytes served, and it holds the text >Photo 1<, so something
    // was written into it after the download.
    QVERIFY(bytes != FakeSite::imageBytes(FakeSite::albumImageAddress(albumId, 1, u"b"_s)));
    QVERIFY(bytes.contains(">Photo 1<"));
}

void TestCommandLine::severalAddressesRunInTurnPastAnError()
{
    const QString first = u"72157600000000002"_s;
    const QString last = u"72157600000000003"_s;
    // An empty address sits between two good ones.
    const Finished finished =
        run({u"--no-window"_s, FakeSite::setAddress(first), u""_s, FakeSite::setAddress(last)});

    // One failed address makes the status 1, though both sets were downloaded.
    QCOMPARE(finished.status, 1);
    QCOMPARE(finished.out,
             RunExpectations::completionSentence(first, 2, FakeSite::setAddress(first)) + u'\n' +
                 RunExpectations::completionSentence(last, 3, FakeSite::setAddress(last)) + u'\n');
    // The error names the address it is about (here an empty one), between the runs.
    const QStringList lines = finished.err.split(u'\n');
    // indexOf needs a whole line equal to ": " plus the error, that is, the empty address followed
    // by its message.
    const qsizetype error = lines.indexOf(u": "_s + AddressError);
    QVERIFY2(error > 0, qPrintable(finished.err));
    // The error line comes right after the first set's summary, so the addresses are run in the
    // order given.
    QVERIFY(lines.at(error - 1).endsWith(setFolder(first)));
    // The output ends in a newline, so the split's last element is empty: size-2 is the total line
    // and size-3 the last set's summary.
    QVERIFY(lines.at(lines.size() - 3).endsWith(setFolder(last)));
    // 2 + 3 = 5 listed and saved; the count of addresses includes the failed one.
    QCOMPARE(lines.at(lines.size() - 2),
             u"Total: 5 listed, 5 saved, 0 already there, 0 not downloaded, over 3 addresses"_s);
    QCOMPARE(QDir(m_sandbox->desktop()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             (QStringList{first, last}));
}

void TestCommandLine::partialRunsExitThreeUnlessAnErrorOutweighs_data()
{
    // PARTIAL stands for an album with one photo of two that never arrives, WHOLE for a
    // set that arrives whole; an empty address is an error.
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<int>("status");
    QTest::newRow("partial") << QStringList{u"PARTIAL"_s} << 3;
    QTest::newRow("partial, then whole") << QStringList{u"PARTIAL"_s, u"WHOLE"_s} << 3;
    QTest::newRow("partial, then an error") << QStringList{u"PARTIAL"_s, QString()} << 1;
    QTest::newRow("an error, then partial") << QStringList{QString(), u"PARTIAL"_s} << 1;
}

void TestCommandLine::partialRunsExitThreeUnlessAnErrorOutweighs()
{
    QFETCH(QStringList, addresses);
    QFETCH(int, status);
    const QString albumId = FakeSite::albumId(0, 2);
    const QString stem = u"https://live.staticflickr.com/65535/"_s;
    // The album's API reply lists two photos, each with a large and a medium address; photo 2's
    // names carry large404 and medium404, which makes it the photo that never arrives.
    QVERIFY(
        m_site->setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
                        PageFixtures::apiReply({{stem + u"1_ab_b.jpg"_s, stem + u"1_ab_z.jpg"_s},
                                                {stem + u"2_ab-large404-medium404_b.jpg"_s,
                                                 stem + u"2_ab-large404-medium404_z.jpg"_s}}),
                        200, "application/json"));
    // The placeholders become real addresses; an empty string stays empty, which is the failing
    // address.
    for (QString &address : addresses) {
        if (address == u"PARTIAL"_s)
            address = FakeSite::albumAddress(albumId);
        else if (address == u"WHOLE"_s)
            address = FakeSite::setAddress(u"72157600000000002"_s);
    }

    const Finished finished = run(QStringList{u"--no-window"_s} + addresses);

    // 3 for a partial run, unless another address failed, which makes it 1 in either order.
    QCOMPARE(finished.status, status);
    // contains, not endsWith: with a second address, the album's summary is not the last line.
    QVERIFY2(finished.err.contains(u"\n2 listed, 1 saved (1 large, 0 medium), 0 already there, "
                                   "1 not downloaded: "_s +
                                   setFolder(albumId) + u'\n'),
             qPrintable(finished.err));
}

void TestCommandLine::errorExits_data()
{
    QTest::addColumn<QString>("address");
    // The status the fake site answers the page with; 0 leaves the page unset.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("proxy");
    // The start of the error; what follows is curl's own words, if any.
    QTest::addColumn<QString>("error");
    const QString set = u"http://www.flickr.com/photos/tester/sets/72157600000000404/"_s;
    const QString album = u"https://www.flickr.com/photos/tester/albums/72177720300000404"_s;
    // An empty address reaches no site, so its error comes without the reading line.
    QTest::newRow("empty address") << QString() << 0 << QString() << AddressError;
    QTest::newRow("a page without a set")
        << u"http://www.flickr.com/photos/tester/tags/"_s << 200 << QString() << AddressError;
    QTest::newRow("a photostream")
        << u"http://www.flickr.com/photos/tester/"_s << 200 << QString()
        << u"ERROR!  http://www.flickr.com/photos/tester/ is a photostream, not an album."_s;
    QTest::newRow("set page not found")
        << set << 404 << QString()
        << u"ERROR!  The service answered 404 Not Found for "_s + set + u'.';
    QTest::newRow("album page unavailable")
        << album << 503 << QString()
        << u"ERROR!  The service answered 503 Service Unavailable for "_s + album + u'.';
    // Nothing listens on port 1.
    QTest::newRow("unreachable proxy")
        << set << 0 << u"http://127.0.0.1:1"_s
        << u"ERROR!  Albumhaul could not reach www.flickr.com: Failed to connect to 127.0.0.1 "_s
           u"port 1"_s;
    // The answer never comes: the stall limit ends each fetch.
    QTest::newRow("no answer") << u"http://www.flickr.com/stall/photos/tester/sets/1/"_s << 0
                               << QString()
                               << u"ERROR!  The service did not answer "
                                  u"http://www.flickr.com/stall/photos/tester/sets/1/ in time."_s;
}

void TestCommandLine::errorExits()
{
    QFETCH(QString, address);
    QFETCH(int, answer);
    QFETCH(QString, proxy);
    QFETCH(QString, error);
    // Only rows with a status put a page on the site.
    if (answer != 0)
        QVERIFY(m_site->setPage(address, "<html>No</html>", answer));
    if (!proxy.isEmpty()) {
        // Set in the test's own environment; start copies the system environment, so the program
        // inherits them.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
            qputenv(name, proxy.toUtf8());
    }
    Finished finished = run({u"--no-window"_s, address});
    QCOMPARE(finished.status, 1);
    // The listing's line, then the error alone.
    const QString reading = u"Reading the album…\n"_s;
    // Only a real address gets as far as the reading line, which is stripped before the error is
    // checked.
    if (!address.isEmpty()) {
        QVERIFY2(finished.err.startsWith(reading), qPrintable(finished.err));
        finished.err.remove(0, reading.size());
    }
    QVERIFY2(finished.err.startsWith(address + u": "_s + error), qPrintable(finished.err));
    // Exactly one newline: the error is a single line and nothing follows it.
    QVERIFY2(finished.err.endsWith(u'\n') && finished.err.count(u'\n') == 1,
             qPrintable(finished.err));
    QVERIFY(finished.out.isEmpty());
    // A failed run leaves nothing on the desktop and writes nothing to stdout.
    QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
}

void TestCommandLine::firstSignalStopsAtOnce_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << SIGINT;
    QTest::newRow("TERM") << SIGTERM;
    // A closed terminal or a logout.
    QTest::newRow("HUP") << SIGHUP;
}

void TestCommandLine::firstSignalStopsAtOnce()
{
    // Photo 3's large image stalls: the signal lands while it is being fetched, and used
    // to wait for the stall limit.
    QFETCH(int, signal);
    const QString setId = u"72157600000000010"_s;
    // The photo page offers only an image whose name carries largestall, and the request for its
    // _b address is the one the test waits for.
    const QString stalled = u"http://farm4.static.flickr.com/7/3_ab-largestall_b.jpg"_s;
    QVERIFY(m_site->setPage(
        FakeSite::photoPageAddress(setId, 3),
        PageFixtures::photoPage({u"http://farm4.static.flickr.com/7/3_ab-largestall.jpg"_s})));

    QProcess process;
    start(process, {u"--no-window"_s, FakeSite::setAddress(setId)});
    QVERIFY(process.waitForStarted());
    // Waiting until the site has logged that request places the signal in the middle of the
    // stalled fetch.
    QTRY_VERIFY_WITH_TIMEOUT(m_site->requests().contains(u"GET "_s + stalled), RunTimeoutMs);
    // kill returns 0 once the signal has been sent.
    QCOMPARE(::kill(pid_t(process.processId()), signal), 0);
    // Within a second in fact; generous here, far below the stall limit.
    QVERIFY(process.waitForFinished(10'000));

    // Ctrl+C ends with 130; TERM and HUP end the program by themselves, as a shell
    // expects (143, 129), once the run is cleaned up.
    if (signal == SIGINT) {
        // 130 is the shell's 128 + SIGINT (2).
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 130);
    } else {
        // A crash exit: QProcess reports the ending signal itself as the exit code.
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(process.exitCode(), signal);
    }
    // Photos 1 and 2 were saved before the stall, and the note says so out of 10.
    const QString message =
        RunExpectations::completionSentence(setId, 2, FakeSite::setAddress(setId)) +
        RunExpectations::stoppedNote(2, 10);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(QString::fromUtf8(process.readAllStandardOutput()) == message + u'\n',
             qPrintable(err));
    QVERIFY2(err.endsWith(u"10 listed, 2 in the folder, 2 saved (2 large, 0 medium), 0 already "
                          "there, 0 not downloaded: "_s +
                          setFolder(setId) + u'\n'),
             qPrintable(err));
    // README.TXT carries the same sentence, stop note included.
    QCOMPARE(readFile(setFolder(setId) + u"/README.TXT"_s), message.toUtf8() + '\n');
    QCOMPARE(QDir(setFolder(setId) + u"/large"_s).entryList(QDir::Files).size(), 2);
    // No process left names the sandbox home, curl included, and no part file remains anywhere
    // under it.
    QCOMPARE(processesNaming(m_sandbox->home()), QStringList());
    QCOMPARE(partFilesUnder(m_sandbox->home()), QStringList());
}

void TestCommandLine::stopDuringTheListingMakesNoFolder()
{
    // The API call stalls: Ctrl+C during the listing is a stop, not a partial listing.
    const QString albumId = FakeSite::albumId(0, 5);
    QProcessEnvironment extra;
    // The key stall makes the API call hang, so the signal lands during the listing.
    extra.insert(u"ALBUMHAUL_API_KEY"_s, u"stall"_s);
    QProcess process;
    start(process, {u"--no-window"_s, FakeSite::albumAddress(albumId)}, extra);
    QVERIFY(process.waitForStarted());
    // True once any request to the API has reached the site.
    const auto asked = [&] {
        const QStringList requests = m_site->requests();
        return std::any_of(requests.begin(), requests.end(), [](const QString &request) {
            return request.startsWith(u"GET https://api.flickr.com/"_s);
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(), RunTimeoutMs);
    QCOMPARE(::kill(pid_t(process.processId()), SIGINT), 0);
    QVERIFY(process.waitForFinished(10'000));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 130);
    // Only the stop sentence: no completion sentence, since no folder was made.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
             u"The download was stopped before the end.\n"_s);
    // The reading line alone: no progress line and no summary.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), u"Reading the album…\n"_s);
    QVERIFY(QDir(m_sandbox->desktop()).isEmpty());
    QCOMPARE(processesNaming(m_sandbox->home()), QStringList());
}

void TestCommandLine::quietAndVerbose_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("-q") << u"-q"_s;
    QTest::newRow("--quiet") << u"--quiet"_s;
    QTest::newRow("--verbose") << u"--verbose"_s;
}

void TestCommandLine::quietAndVerbose()
{
    // Photo 2 cannot be downloaded in any size.
    QFETCH(QString, option);
    const QString setId = u"72157600000003003"_s;
    // Both sizes of photo 2 answer 404, so it ends not downloaded and the status is 3.
    for (const QString &image :
         {FakeSite::largeImageAddress(setId, 2), FakeSite::imageAddress(setId, 2)})
        QVERIFY(m_site->setPage(image, QByteArray(), 404));

    const Finished finished = run({u"--no-window"_s, option, FakeSite::setAddress(setId)});

    QCOMPARE(finished.status, 3);
    // -q and --quiet write nothing at all, on either stream.
    if (option != u"--verbose"_s) {
        // The exit status tells it all.
        QCOMPARE(finished.out, QString());
        QCOMPARE(finished.err, QString());
        return;
    }
    QVERIFY(!finished.out.isEmpty());
    // --verbose adds a line for each saved file and one for each photo that was not downloaded.
    const QStringList lines = finished.err.split(u'\n');
    // Each saved photo by its file in the set folder.
    QCOMPARE(
        lines.filter(u"saved large/"_s),
        (QStringList{u"saved large/"_s + QUrl(FakeSite::largeImageAddress(setId, 1)).fileName(),
                     u"saved large/"_s + QUrl(FakeSite::largeImageAddress(setId, 3)).fileName()}));
    // The photo that was not downloaded is named by its page address, not by an image address.
    QCOMPARE(lines.filter(u"not downloaded: http"_s),
             QStringList{u"not downloaded: "_s + FakeSite::photoPageAddress(setId, 2)});
}

void TestCommandLine::messageComesBeforeTheSummaryThroughAPipe()
{
    const QString setId = u"72157600000000002"_s;
    // bash runs the script with $0 as the program and $1 as the address, merging stderr into
    // stdout through cat, so both streams share one pipe.
    const Finished finished = run({u"-c"_s, u"\"$0\" --no-window \"$1\" 2>&1 | cat"_s,
                                   QStringLiteral(ALBUMHAUL_BINARY), FakeSite::setAddress(setId)},
                                  u"/bin/bash"_s);

    QCOMPARE(finished.status, 0);
    // Five non-empty lines: reading, two progress lines, the completion sentence, then the
    // summary; the sentence must come before the summary even through the pipe.
    const QStringList lines = finished.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(3).startsWith(u"The Flickr Set '"_s), qPrintable(finished.out));
    QVERIFY2(lines.at(4).startsWith(u"2 listed, 2 saved"_s), qPrintable(finished.out));
}

void TestCommandLine::addressWithoutADisplayDownloadsInTheTerminal()
{
    // It used to abort in Qt's platform plugin (exit 134).
    const QString setId = u"72157600000000002"_s;
    // No --no-window: with no display, the program must fall back to the terminal on its own.
    const Finished finished = run({FakeSite::setAddress(setId)});

    QCOMPARE(finished.status, 0);
    QVERIFY2(finished.err.startsWith(
                 u"albumhaul: no display: downloading in the terminal, as with --no-window.\n"_s),
             qPrintable(finished.err));
    QCOMPARE(finished.out,
             RunExpectations::completionSentence(setId, 2, FakeSite::setAddress(setId)) + u'\n');
    QCOMPARE(QDir(setFolder(setId) + u"/large"_s).entryList(QDir::Files).size(), 2);
}

void TestCommandLine::killedRunLeavesNothingRunningAndTheNextRunTidiesUp()
{
    // Killed outright (a stop timeout, the out-of-memory killer), the run used to leave
    // curl downloading for minutes and its folder of parts in the set folder for good.
    const QString albumId = FakeSite::albumId(0, 5);
    const QString apiPage = PageFixtures::apiAddress(FakeSite::siteKey(), albumId);
    // Each photo's large address carries largestall and it has no medium address, so every image
    // fetch stalls.
    QList<std::pair<QString, QString>> photos;
    for (int k = 1; k <= 5; ++k) {
        photos.append({u"https://live.staticflickr.com/65535/8"_s + QString::number(k) +
                           u"_ab-largestall_b.jpg"_s,
                       QString()});
    }
    QVERIFY(m_site->setPage(apiPage, PageFixtures::apiReply(photos), 200, "application/json"));
    QProcess process;
    start(process, {u"--no-window"_s, FakeSite::albumAddress(albumId)});
    QVERIFY(process.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_site->requests().contains(u"GET "_s + photos.first().first),
                             RunTimeoutMs);
    const QString home = m_sandbox->home();
    // Part files are already in the set folder while the first image stalls.
    QVERIFY(!partFilesUnder(setFolder(albumId)).isEmpty());

    // SIGKILL cannot be caught, so the program itself does no cleanup.
    QCOMPARE(::kill(pid_t(process.processId()), SIGKILL), 0);
    QVERIFY(process.waitForFinished(RunTimeoutMs));
    // Every command goes with it, curl included.
    QTRY_COMPARE_WITH_TIMEOUT(processesNaming(home), QStringList(), 10'000);
    // The part files stay, since nothing ran to remove them.
    QVERIFY(!partFilesUnder(setFolder(albumId)).isEmpty());

    // Dropping -largestall makes the same photos arrive at once in the second run.
    for (auto &[large, medium] : photos)
        large.replace(u"-largestall"_s, QString());
    QVERIFY(m_site->setPage(apiPage, PageFixtures::apiReply(photos), 200, "application/json"));
    QCOMPARE(run({u"--no-window"_s, FakeSite::albumAddress(albumId)}).status, 0);
    // The second run removes the leftover parts as well as its own.
    QCOMPARE(partFilesUnder(home), QStringList());
    QCOMPARE(QDir(setFolder(albumId) + u"/large"_s).entryList(QDir::Files).size(), 5);
}

void TestCommandLine::endingAtOnceLeavesNothing_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("duringTheApiCall");
    // Six rows: each of the three signals, sent twice, either while the API call stalls or while
    // the image batch stalls.
    for (const auto &[name, signal] :
         {std::pair{"second Ctrl+C", SIGINT}, {"second TERM", SIGTERM}, {"second HUP", SIGHUP}}) {
        QTest::addRow("%s during the API call", name) << signal << true;
        QTest::addRow("%s during a batch", name) << signal << false;
    }
}

void TestCommandLine::endingAtOnceLeavesNothing()
{
    // The application used to exit with two curls still downloading for minutes, ten
    // part files in the set folder and the key's config file in ~/.cache/albumhaul.
    QFETCH(int, signal);
    QFETCH(bool, duringTheApiCall);
    const QString albumId = FakeSite::albumId(0, 5);
    QProcessEnvironment extra;
    // The request whose arrival shows the program stuck where the row wants it.
    QString stalled = u"GET https://api.flickr.com/"_s;
    if (duringTheApiCall) {
        extra.insert(u"ALBUMHAUL_API_KEY"_s, u"stall"_s);
    } else {
        QList<std::pair<QString, QString>> photos;
        for (int k = 1; k <= 5; ++k) {
            photos.append({u"https://live.staticflickr.com/65535/8"_s + QString::number(k) +
                               u"_ab-largestall_b.jpg"_s,
                           QString()});
        }
        QVERIFY(m_site->setPage(PageFixtures::apiAddress(FakeSite::siteKey(), albumId),
                                PageFixtures::apiReply(photos), 200, "application/json"));
        stalled = u"GET "_s + photos.first().first;
    }
    QProcess process;
    start(process, {u"--no-window"_s, FakeSite::albumAddress(albumId)}, extra);
    QVERIFY(process.waitForStarted());
    const qint64 pid = process.processId();
    const auto asked = [&] {
        const QStringList requests = m_site->requests();
        return std::any_of(requests.begin(), requests.end(),
                           [&](const QString &request) { return request.startsWith(stalled); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(), RunTimeoutMs);
    const QString home = m_sandbox->home();
    // The helper processes must be running before any signal is sent.
    QTRY_VERIFY(!processesNaming(home).isEmpty());
    QVERIFY(!partFilesUnder(home).isEmpty());

    QCOMPARE(::kill(pid_t(pid), signal), 0);
    // The second signal is sent only after the first has left the pending masks, that is, once the
    // program has taken it, so the two are not merged into one.
    QTRY_VERIFY(!isPending(pid, signal));
    // The first signal only asks the run to stop, so the program is still running.
    QCOMPARE(process.state(), QProcess::Running);
    QCOMPARE(::kill(pid_t(pid), signal), 0);
    QVERIFY(process.waitForFinished(RunTimeoutMs));

    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // For all three signals, a second one ends with 130, unlike a single TERM or HUP.
    QCOMPARE(process.exitCode(), 130);
    QCOMPARE(processesNaming(home), QStringList());
    QCOMPARE(partFilesUnder(home), QStringList());
    // Only the two cookie files may remain in the cache folder; any other file there fails the
    // comparison.
    QStringList kept = QDir(home + u"/.cache/albumhaul"_s).entryList(QDir::Files | QDir::Hidden);
    kept.sort();
    QCOMPARE(kept, (QStringList{u"page-links.cookies"_s, u"pages.cookies"_s}));
}

// A main with no GUI application, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
