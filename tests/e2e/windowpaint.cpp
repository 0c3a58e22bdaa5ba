// SPDX-License-Identifier: MIT
// Reads what a window on the X display shows, for the end-to-end scripts.
//   windowpaint WINDOW            prints the window's commonest colour and its share in percent
//   windowpaint WINDOW #RRGGBB    prints the share in percent of that colour
// A window that has not drawn itself shows whatever was behind it instead.

#include <cstdio>
#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace {

QImage grab(WId window)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return screen->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
}

QHash<QRgb, qsizetype> colourCounts(const QImage &image)
{
    QHash<QRgb, qsizetype> counts;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    return counts;
}

int percentOf(qsizetype part, const QImage &image)
{
    return int(part * 100 / (qsizetype(image.width()) * image.height()));
}

int usage()
{
    std::fputs("usage: windowpaint WINDOW [#RRGGBB]\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.size() > 3)
        return usage();
    bool ok = false;
    const WId window = arguments.at(1).toULongLong(&ok, 0);
    if (!ok)
        return usage();

    const QImage image = grab(window);
    if (image.isNull() || image.width() == 0 || image.height() == 0) {
        std::fputs("windowpaint: cannot read the window\n", stderr);
        return 1;
    }
    const QHash<QRgb, qsizetype> counts = colourCounts(image);

    if (arguments.size() == 3) {
        const QColor colour = QColor::fromString(arguments.at(2));
        if (!colour.isValid())
            return usage();
        std::printf("%d\n", percentOf(counts.value(colour.rgb()), image));
        return 0;
    }
    QRgb commonest = 0;
    qsizetype most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            commonest = it.key();
            most = it.value();
        }
    }
    std::printf("%s %d\n", qPrintable(QColor(commonest).name()), percentOf(most, image));
    return 0;
}
