// SPDX-License-Identifier: MIT
// How long the run takes to walk a long photo-link list: splitting it into links and
// visiting each one in order, as the photo loop does. Should stay in milliseconds for
// 10,000 photos; a per-photo search from the start of the list would take seconds.
#include "text/settext.h"
#include "text/siteprofile.h"
#include "text/textfields.h"

#include <algorithm>
#include <limits>
#include <QElapsedTimer>
#include <QTextStream>

static QString longPhotoLinkList(int lines)
{
    QString list;
    for (int i = 0; i < lines; ++i) {
        list += QStringLiteral("/photos/someone/") + QString::number(2000000000 + i) +
                QStringLiteral("/in/set-72157600000012345/") + LineEnd;
    }
    return list;
}

int main()
{
    QTextStream out(stdout);
    for (const int lines : {1000, 10000, 100000}) {
        const QString list = longPhotoLinkList(lines);
        qint64 best = std::numeric_limits<qint64>::max();
        qsizetype checksum = 0;
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            const QStringList photos = SetText::distinctLinkLines(list);
            for (const QString &photo : photos)
                checksum += QString(SiteRoot + photo).size();
            best = std::min(best, timer.nsecsElapsed());
        }
        out << lines << " links: " << double(best) / 1e6 << " ms (checksum " << checksum << ")\n";
    }
    return 0;
}
