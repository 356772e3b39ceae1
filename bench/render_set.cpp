// Renders the complete image set of the four platforms plus the Windows icon from an icon
// and a launch image, through the same calls the window makes, and prints the wall time of
// each stage. A measuring tool, not a program feature.

#include "colourreduction.h"
#include "error.h"
#include "icowriter.h"
#include "imageloader.h"
#include "pathtext.h"
#include "pngwriter.h"
#include "rendercache.h"
#include "renderer.h"
#include "setrenderer.h"
#include "sourcechoice.h"
#include "stagetimer.h"
#include "targetlist.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

// The result of comparing one indexed file with the true-colour rendering of its target; compare
// fills it, and the colour-error pass in main prints each one and adds up meanRgb.
struct ColourError
{
    double meanRgb = 0.0; // mean absolute difference per colour channel, premultiplied by alpha
    double meanAlpha = 0.0;
    double maxPixel = 0.0; // largest Euclidean distance of one pixel's premultiplied colours
};

// Colours are compared premultiplied by alpha, as they show over black: the colour of a
// transparent pixel does not count.
ColourError compare(const Image &indexed, const Image &trueColour)
{
    ColourError e;
    // Running sums over every pixel, turned into means only after the loops.
    double rgb = 0.0, alpha = 0.0;
    for (int y = 0; y < trueColour.height(); ++y) {
        for (int x = 0; x < trueColour.width(); ++x) {
            const Rgba a = indexed.pixel(x, y), b = trueColour.pixel(x, y);
            // Each channel is weighted by its alpha and scaled back to 0..255. For example, red
            // 200 at alpha 255 against red 200 at alpha 0 gives (200*255 - 0)/255 = 200, while two
            // fully transparent pixels give 0 whatever their colours.
            const double dr = (a.r * a.a - b.r * b.a) / 255.0;
            const double dg = (a.g * a.a - b.g * b.a) / 255.0;
            const double db = (a.b * a.a - b.b * b.a) / 255.0;
            rgb += std::abs(dr) + std::abs(dg) + std::abs(db);
            // Alpha is compared directly, not weighted.
            alpha += std::abs(a.a - b.a);
            // The distance across the three weighted channels, so it lies between 0 and 255 times
            // the square root of 3, about 441.7.
            e.maxPixel = std::max(e.maxPixel, std::sqrt(dr * dr + dg * dg + db * db));
        }
    }
    // The size is taken from trueColour, and indexed is read at the same coordinates, so the two
    // images must have the same size; main checks this before calling compare.
    const double n = double(trueColour.width()) * trueColour.height();
    // Three channel differences were added for each pixel, so the divisor is 3n.
    e.meanRgb = rgb / (3 * n);
    e.meanAlpha = alpha / n;
    return e;
}

} // namespace

// Parses the options, loads the sources, renders the set either on this thread or through
// SetRenderer, then prints the stage totals, wall times and peak memory, and, if asked, the colour
// error of each indexed file.
int main(int argc, char *argv[])
{
    // Taken before QCoreApplication is built, so the final "total" line includes the application's
    // setup.
    const auto processStart = Clock::now();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the complete image set and times each stage."));
    parser.addHelpOption();
    const QCommandLineOption iconOption(QStringLiteral("icon"), QStringLiteral("Icon image."), QStringLiteral("path"));
    const QCommandLineOption launchOption(QStringLiteral("launch"), QStringLiteral("Launch image."), QStringLiteral("path"));
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Output folder."), QStringLiteral("folder"));
    const QCommandLineOption formatOption(QStringLiteral("format"), QStringLiteral("1 = 256 Colors, 2 = True Color."),
                                          QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), QStringLiteral("Resampling filter 0..11."),
                                          QStringLiteral("n"), QStringLiteral("6"));
    const QCommandLineOption compressionOption(QStringLiteral("compression"), QStringLiteral("PNG compression 1..10."),
                                               QStringLiteral("n"), QStringLiteral("6"));
    const QCommandLineOption widthOption(QStringLiteral("width"), QStringLiteral("2x launch width."),
                                         QStringLiteral("n"), QStringLiteral("400"));
    const QCommandLineOption backgroundOption(QStringLiteral("background"),
                                              QStringLiteral("Background colour 0x00BBGGRR."), QStringLiteral("n"),
                                              QStringLiteral("0xFFFFFF"));
    const QCommandLineOption errorOption(QStringLiteral("colour-error"),
                                         QStringLiteral("After the timed run, compare every indexed file with the "
                                                        "true-colour rendering of its target (not timed)."));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Print the stage totals only."));
    const QCommandLineOption workersOption(QStringLiteral("workers"),
                                           QStringLiteral("Worker threads; 0 renders one target after another on "
                                                          "this thread, as the window did before it had workers."),
                                           QStringLiteral("n"), QString::number(SetRenderer::defaultWorkers()));
    parser.addOptions({iconOption, launchOption, outOption, formatOption, filterOption, compressionOption, widthOption,
                       backgroundOption, errorOption, quietOption, workersOption});
    parser.process(app);
    // --launch is optional; without --icon there is nothing to render, and without --out there is
    // nowhere to write.
    if (!parser.isSet(iconOption) || !parser.isSet(outOption)) {
        std::fprintf(stderr, "render_set: --icon and --out are required\n");
        return 2;
    }

    RenderOptions options;
    options.format = parser.value(formatOption).toInt();
    options.filter = parser.value(filterOption).toInt();
    options.compression = parser.value(compressionOption).toInt();
    // Base 0 accepts a "0x" prefix, so the default "0xFFFFFF" parses as 16777215.
    options.background = int(parser.value(backgroundOption).toUInt(nullptr, 0));
    const int twoxWidth = parser.value(widthOption).toInt();
    const QString outDir = parser.value(outOption);
    const bool quiet = parser.isSet(quietOption);
    QDir().mkpath(outDir);

    // A std::map prints in key order, so the order array fixes the order of the printed lines,
    // load first. Using operator[] creates missing entries at zero.
    std::map<std::string, double> stage;
    const char *order[] = {"load", "reduce", "resample", "encode", "write"};

    std::optional<Image> icon, launch;
    {
        // Only the load stage is timed here; the other four stages come from the cache after
        // rendering.
        StageTimer t(&stage["load"]);
        LoadResult loaded = loadImage(parser.value(iconOption));
        if (!loaded) {
            std::fprintf(stderr, "render_set: icon: %s\n", qPrintable(loaded.reason));
            return 1;
        }
        icon = std::move(loaded.image);
        if (parser.isSet(launchOption)) {
            LoadResult l = loadImage(parser.value(launchOption));
            if (!l) {
                std::fprintf(stderr, "render_set: launch: %s\n", qPrintable(l.reason));
                return 1;
            }
            launch = std::move(l.image);
        } else {
            // hasImage on the next lines decides whether this image or the icon supplies the
            // sizes.
            launch = Image(1, 1, false, Rgba{255, 255, 255, 255}); // a cleared view
        }
    }

    const Image &launchSource = *launch;
    const Image &sizeSource = hasImage(launchSource) ? launchSource : *icon;
    // All four platforms are on, and the launch targets are sized from sizeSource and the 2x
    // width.
    const GenRecList targets = buildTargets({true, true, true, true}, twoxWidth, sizeSource.width(), sizeSource.height());

    // The same calls as the window's generation run: one cache for the run, the targets
    // rendered by the workers and put in place in list order, then the icon. The cache times
    // the stages, added up over the workers.
    const int workers = parser.value(workersOption).toInt();
    // Started after loading, so the "rendering" line leaves the load out.
    const auto renderStart = Clock::now();
    RenderCache cache;
    try {
        // With workers, the start passed in is renderStart, so each line shows the time since
        // rendering began, not the cost of that target alone.
        const auto report = [&](const GenRec &target, Clock::time_point start) {
            if (!quiet)
                std::printf("  %-28s %5d x %-5d %8.2f ms%s\n", qPrintable(target.ID), target.Width, target.Height,
                            std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                            workers > 0 ? " (since the start)" : "");
        };
        // Zero or any negative count takes this path; the printed worker count is clamped to 0 to
        // match.
        if (workers <= 0) {
            for (const GenRec &target : targets) {
                const auto start = Clock::now();
                renderTargetFile(GenFileName(outDir, target.ID), sourceFor(target.ID, *icon, launchSource), target,
                                 options, &cache);
                report(target, start);
            }
            const auto start = Clock::now();
            writeIco(GenFileName(outDir, MainIconID), *icon, options.filter, &cache);
            // The icon gets its own line, under the ID MainIconID.
            report({0, 0, MainIconID}, start);
        } else {
            SetRenderer renderer(outDir, targets, true, *icon, launchSource, options, cache, workers);
            // Jobs are published in index order; indexes at or past the number of targets stand
            // for the icon.
            for (int job = 0; job < renderer.jobCount(); ++job) {
                renderer.publish(job);
                report(job < int(targets.size()) ? targets[std::size_t(job)] : GenRec{0, 0, MainIconID}, renderStart);
            }
        }
    } catch (const Error &error) {
        std::fprintf(stderr, "render_set: %s\n", error.what());
        return 1;
    }
    const double renderWall = std::chrono::duration<double>(Clock::now() - renderStart).count();
    // The cache's times are in seconds and are multiplied by 1000 when printed. With workers they
    // are summed over threads, so they can exceed renderWall.
    stage["reduce"] = cache.times().reduce;
    stage["resample"] = cache.times().resample;
    stage["encode"] = cache.times().encode;
    stage["write"] = cache.times().write;

    // Adds up all five stages, load included.
    double total = 0.0;
    std::printf("%zu PNG files + ICO, format %d, filter %d, compression %d, 2x width %d, %d workers\n",
                targets.size(), options.format, options.filter, options.compression, twoxWidth, std::max(0, workers));
    for (const char *name : order) {
        std::printf("  %-9s %8.1f ms\n", name, stage[name] * 1000.0);
        total += stage[name];
    }
    std::printf("  %-9s %8.1f ms%s\n", "stages", total * 1000.0, workers > 0 ? " (added up over the workers)" : "");
    std::printf("  %-9s %8.1f ms (load excluded)\n", "rendering", renderWall * 1000.0);
    std::printf("  %-9s %8.1f ms (since the process started)\n", "total",
                std::chrono::duration<double, std::milli>(Clock::now() - processStart).count());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is in kibibytes, so dividing by 1024 gives MiB.
    std::printf("  %-9s %8.1f MiB peak resident\n", "memory", double(usage.ru_maxrss) / 1024.0);

    // Only indexed output is compared; with true colour the option is ignored.
    if (parser.isSet(errorOption) && options.format == Format256Colors) {
        RenderOptions trueColour = options;
        trueColour.format = FormatTrueColor;
        double sum = 0.0, worst = 0.0;
        std::printf("colour error of each indexed file against the true-colour rendering (mean |d| per channel):\n");
        for (const GenRec &target : targets) {
            // The reference is rendered without the cache and outside every timed stage, then
            // compared with the file read back from the output folder.
            const Image reference = renderTarget(sourceFor(target.ID, *icon, launchSource), target, trueColour);
            const LoadResult written = loadImage(GenFileName(outDir, target.ID));
            // A file that fails to load or has another size is reported and skipped.
            if (!written || written.image->size() != reference.size()) {
                std::printf("  %-28s cannot compare\n", qPrintable(target.ID));
                continue;
            }
            const ColourError e = compare(*written.image, reference);
            sum += e.meanRgb;
            worst = std::max(worst, e.meanRgb);
            if (!quiet)
                std::printf("  %-28s rgb %6.3f  alpha %6.3f  worst pixel %6.1f\n", qPrintable(target.ID), e.meanRgb,
                            e.meanAlpha, e.maxPixel);
        }
        // The mean divides by the number of targets; worst is the largest per-file meanRgb.
        std::printf("  mean over %zu files %.3f, worst file %.3f (quantiser speed %d)\n", targets.size(),
                    sum / double(targets.size()), worst, DefaultQuantiserSpeed);
    }
    return 0;
}
