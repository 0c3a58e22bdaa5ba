// SPDX-License-Identifier: MIT
#pragma once

#include "server/request.h"
#include "server/response.h"

#include <QString>
#include <QStringList>

class QUrlQuery;

// What today's API and image host answer about more than photos of up to 1024 pixels
// (see catalogue/albummedia.h): the larger sizes, videos and their streams, and the
// facts the listing's extras ask for, in the shapes the real service sends.
namespace TodaysMedia {

// ,"url_h":...,"height_h":...,"width_h":... for each larger size asked for and offered.
QString largerSizeFields(const QString &albumId, int k, const QStringList &extras);
// description, license, dateupload, datetaken, geo, tags, machine_tags, ownername,
// pathalias and media, each where its extra is asked for.
QString factFields(const QString &albumId, int k, const QStringList &extras);
// A video's own fields before its facts and frames: id, secret, title...
QString videoHead(const QString &albumId, int k);
// A video's url_o, a still frame (a JPEG), where asked for and the video has one.
QString stillFrameField(const QString &albumId, int k, const QStringList &extras);

// flickr.video.getStreamInfo's reply for a well-keyed call, before any wrapping.
QString streamInfo(const QUrlQuery &query);
// An address under /video/ on the live image host.
Response stream(const Request &request);

} // namespace TodaysMedia
