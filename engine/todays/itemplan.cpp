// SPDX-License-Identifier: MIT
#include "todays/itemplan.h"

#include "fetch/setfolder.h"
#include "text/serviceaddress.h"
#include "text/settext.h"
#include "text/siteprofile.h"
#include "todays/albumitem.h"

using Saved = PhotoListing::Saved;

ItemPlan ItemPlan::of(const AlbumItem &item, bool largest)
{
    ItemPlan plan;
    plan.shownAs = item.large;
    if (largest) {
        // Saved under its own name, so that its format is kept; it must be of that format.
        const QString originalName = ServiceAddress::originalFileNameOf(item.original);
        if (!originalName.isEmpty())
            plan.tries.append({item.original, Saved::Original, originalName, true});
        for (const QString &key : LargerSizeKeys) {
            const QString address = item.larger.value(key);
            const QString name = ServiceAddress::sizedFileNameOf(address, key);
            if (!name.isEmpty())
                plan.tries.append({address, Saved::Large, name, false});
        }
    }
    const std::pair<QString, Saved> images[] = {{item.large, Saved::Large},
                                                {item.medium, Saved::Medium}};
    for (const auto &[address, size] : images) {
        // Anything else a reply or page names is skipped, never fetched.
        if (!ServiceAddress::isImageHttps(address))
            continue;
        plan.tries.append({address, size, SetText::extractJPG(address) + QStringLiteral(".jpg")});
    }
    return plan;
}

PhotoFetch::Job ItemPlan::jobOf(const Try &attempt, const SetFolder &folder)
{
    const QString into = attempt.counts == Saved::Original ? folder.original()
                         : attempt.counts == Saved::Medium ? folder.medium()
                                                           : folder.large();
    return {attempt.address, into, attempt.fileName, attempt.formatByName};
}
