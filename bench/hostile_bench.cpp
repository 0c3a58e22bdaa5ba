// SPDX-License-Identifier: MIT
// What a hostile server costs a run: the time each bounded transfer takes and the
// application's peak memory, against the fake site's endless and oversized answers.
// The target: every transfer ends within its stated bound, and the process stays under
// 200 MB whatever the server sends.
#include "classic/classicset.h"
#include "client/fakesite.h"
#include "client/sandbox.h"
#include "peakmemory.h"
#include "quietview.h"
#include "run/setdownloader.h"
#include "shell/commandlines.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

namespace {

constexpr qint64 MemoryTargetKb = 200 * 1024;

// A one-photo set whose photo page shows this image; empty when the site would not take
// the pages.
QString setShowing(FakeSite &site, const QString &setId, const QString &image)
{
    const QString address = QStringLiteral("http://www.flickr.com/photos/x/sets/") + setId + u'/';
    const QString link = QStringLiteral("/photos/x/1/in/set-") + setId + u'/';
    const bool served = site.setPage(address, "<a href=\"" + link.toUtf8() + "\">x</a>\n") &&
                        site.setPage(QStringLiteral("http://www.flickr.com") + link,
                                     "<img src=\"" + image.toUtf8() + "\" />\n");
    return served ? address : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    FakeSite site;
    if (!site.start()) {
        out << "the fake site did not start\n";
        return 1;
    }
    const Sandbox sandbox(site);

    // One line of 100 MB, with no tag edge to cut it at.
    const QString longLine = QStringLiteral("http://www.flickr.com/photos/x/sets/long/");
    const bool longLineServed = site.setPage(longLine, QByteArray(100 * 1024 * 1024, 'a'));

    struct Case
    {
        QString what;
        QString address;
        bool wholeRun;
        int boundSeconds;
    };
    const QList<Case> cases = {
        {QStringLiteral("endless page of links"),
         QStringLiteral("http://www.flickr.com/endless/sets/1/"), false, CommandLines::PageSeconds},
        {QStringLiteral("one 100 MB line"), longLine, false, CommandLines::PageSeconds},
        {QStringLiteral("endless image (large and medium)"),
         setShowing(site, QStringLiteral("101"),
                    QStringLiteral("http://farm1.static.flickr.com/endless/1_a.jpg")),
         true, 2 * CommandLines::ImageSeconds},
    };

    if (!longLineServed || cases.constLast().address.isEmpty()) {
        out << "the fake site would not take the pages\n";
        return 1;
    }

    out << "case                               seconds  bound s  peak MB\n";
    bool met = true;
    for (const Case &c : cases) {
        QuietView view(c.address);
        SetDownloader engine(view);
        PeakMemory::reset();
        QElapsedTimer timer;
        timer.start();
        if (c.wholeRun)
            engine.getTheSet();
        else if (!ClassicSet::prepareCookieJars())
            ClassicSet(view).getFirstPage(c.address);
        const double seconds = double(timer.elapsed()) / 1000;
        const qint64 peak = PeakMemory::kib();
        met = met && seconds <= c.boundSeconds && peak < MemoryTargetKb;
        out << c.what.leftJustified(34) << QString::number(seconds, 'f', 1).rightJustified(8)
            << QString::number(c.boundSeconds).rightJustified(9)
            << QString::number(double(peak) / 1024, 'f', 1).rightJustified(9) << '\n';
    }
    out << "target, each within its bound and the process under 200 MB: "
        << (met ? "met" : "NOT met") << '\n';
    return met ? 0 : 1;
}
