// SPDX-License-Identifier: MIT
#include "todays/itemplan.h"

#include "fetch/setfolder.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "todays/albumitem.h"
#include "todays/videostreams.h"

#include <QHash>
#include <tuple>

using Saved = PhotoListing::Saved;

namespace {

// Put before a stream's type to make its size key, so "720p" becomes "video:720p".
const QString VideoSizePrefix = QStringLiteral("video:");

} // namespace

ItemPlan ItemPlan::of(const AlbumItem &item, bool largest, const QString &key)
{
    ItemPlan plan;
    plan.id = item.id;
    plan.title = item.title;
    plan.page = item.page();
    // A photo that has no large size (one under 1024 pixels) is named by the size it has.
    plan.shownAs = !item.large.isEmpty()    ? item.large
                   : !item.medium.isEmpty() ? item.medium
                                            : plan.page;
    plan.facts = item.facts;
    // A video gets no image tries. Without a stream call its plan has nothing to fetch.
    if (item.isVideo) {
        // Its sizes are still frames: the video comes from its stream call or not at all.
        plan.isVideo = true;
        // A video is named by its page when it has one. Otherwise it keeps the name picked above.
        if (!plan.page.isEmpty())
            plan.shownAs = plan.page;
        // The stream call is made only when a file name can be formed from the id and the reply
        // gave a secret.
        if (!videoFileName(item.id, {}).isEmpty() && !item.secret.isEmpty())
            plan.streamCall = videoStreamsAddress(key, item.id, item.secret);
        return plan;
    }
    if (largest) {
        // Saved under its own name, so that its format is kept; it must be of that format.
        const QString originalName = ServiceAddress::originalFileNameOf(item.original);
        // The original leads and keeps its own format (formatByName true). It is added only when
        // its address yields an original's file name.
        if (!originalName.isEmpty())
            plan.tries.append({item.original, Saved::Original, originalName, true, OriginalSizeKey,
                               item.dimensions.value(OriginalSizeKey)});
        // Larger sizes follow in LargerSizeKeys order. A missing address, or one whose name does
        // not fit the size's form, gives an empty name and is skipped.
        for (const QString &sizeKey : LargerSizeKeys) {
            const QString address = item.larger.value(sizeKey);
            const QString name = ServiceAddress::sizedFileNameOf(address, sizeKey);
            if (!name.isEmpty())
                plan.tries.append(
                    {address, Saved::Large, name, false, sizeKey, item.dimensions.value(sizeKey)});
        }
    }
    // The tries end in this order: original, larger sizes, large, medium. The large and medium
    // tries are made with or without largest.
    const QString mediumKey = item.mediumKey;
    const std::tuple<QString, Saved, QString> images[] = {{item.large, Saved::Large, LargeSizeKey},
                                                          {item.medium, Saved::Medium, mediumKey}};
    for (const auto &[address, size, sizeKey] : images) {
        // Anything else a reply or page names is skipped, never fetched.
        if (!ServiceAddress::isImageHttps(address))
            continue;
        // The saved name is the address's JPG stem with ".jpg" added.
        plan.tries.append({address, size, SetText::extractJPG(address) + QStringLiteral(".jpg"),
                           false, sizeKey, item.dimensions.value(sizeKey)});
    }
    return plan;
}

ItemPlan::Try ItemPlan::videoTry(const QString &id, const QString &type, const QString &address)
{
    // The size key gets the video prefix. No pixels are known for a stream.
    return {address, Saved::Video, videoFileName(id, address), false, VideoSizePrefix + type, {}};
}

QString ItemPlan::fileOf(const Try &attempt)
{
    // Anything other than Original, Medium or Video lands in "large". A Medium try named "abc.jpg"
    // gives "medium/abc.jpg".
    const QString folder = attempt.counts == Saved::Original ? QStringLiteral("original")
                           : attempt.counts == Saved::Medium ? QStringLiteral("medium")
                           : attempt.counts == Saved::Video  ? QStringLiteral("video")
                                                             : QStringLiteral("large");
    return folder + u'/' + attempt.fileName;
}

PhotoFetch::Job ItemPlan::jobOf(const Try &attempt, const SetFolder &folder)
{
    // The folder follows the same mapping as fileOf. The last field marks a video job.
    const QString into = attempt.counts == Saved::Original ? folder.original()
                         : attempt.counts == Saved::Medium ? folder.medium()
                         : attempt.counts == Saved::Video  ? folder.video()
                                                           : folder.large();
    return {attempt.address, into, attempt.fileName, attempt.formatByName,
            attempt.counts == Saved::Video};
}

void ItemPlan::refuseSharedFileNames(QList<ItemPlan> &plans)
{
    // A video's file is <id>.<ext>, its extension known only later: its id stands for it.
    const auto filesOf = [](const ItemPlan &plan) {
        QStringList files;
        if (plan.isVideo && !plan.streamCall.isEmpty())
            files.append(QStringLiteral("video/") + plan.id);
        for (const Try &attempt : plan.tries)
            files.append(fileOf(attempt));
        return files;
    };
    // This maps each file to the index of the first plan that claimed it.
    QHash<QString, qsizetype> claimed;
    for (qsizetype index = 0; index < plans.size(); ++index) {
        ItemPlan &plan = plans[index];
        const QStringList files = filesOf(plan);
        qsizetype owner = -1;
        // The first of this plan's files that an earlier plan claimed decides which plan it
        // clashes with.
        for (const QString &file : files) {
            owner = claimed.value(file, -1);
            if (owner >= 0)
                break;
        }
        if (owner >= 0) {
            // The number is one-based. If plans 0 and 2 both land on "large/x.jpg", plan 2 is
            // refused with "same file name as photo 1". Its shownAs is kept, so the report can
            // still name it.
            plan.refusal = QStringLiteral("same file name as photo ") + QString::number(owner + 1);
            plan.tries.clear();
            plan.streamCall.clear();
            continue;
        }
        // A refused plan claims nothing. An accepted one claims all its files, so a later plan
        // clashing with any of them is refused.
        for (const QString &file : files)
            claimed.insert(file, index);
    }
}
