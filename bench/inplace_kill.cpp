// Kills "Update Project" while it writes a multi-megabyte project file in place, again and
// again at random moments, and counts the files left torn and, of those, the ones the next
// update would accept as whole. A measuring tool, not a program feature.
//
// The project file is written in place when its folder takes no new files: here a folder of
// root's that the writer, running as "nobody", cannot add to, holding a file of nobody's.
// The kill comes a random time after the writer opens the file to write it (seen through
// inotify), within the time a whole write takes, so that kills meet the write itself. Each
// run has a deployment list of its own and one of several output folders, so the cuts meet
// ever different content.
//
// Run as root: inplace_kill [--runs N] [--megabytes M] [--folder PATH]

#include "error.h"
#include "filesizelimit.h"
#include "pathtext.h"
#include "projectupdate.h"
#include "relativefolder.h"
#include "rewriteentries.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// IDs with a generated file in both output folders, each with an entry in the project file.
std::vector<QString> targetIds()
{
    std::vector<QString> ids;
    for (int i = 0; i < 60; ++i)
        ids.push_back(QStringLiteral("Target_Icon%1").arg(i, 2, 10, QLatin1Char('0')));
    return ids;
}

// An MSBuild project of the given size: the entries in property groups at the top, then a
// long deployment list whose items differ in length, as a real one's do.
QByteArray projectFile(qsizetype bytes, const QString &outputFolder, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n";
    for (const QString &id : targetIds()) {
        text += "    <PropertyGroup Condition=\"'$(Cfg_2)'!=''\">\r\n        <" + id.toUtf8() + ">"
            + QDir::toNativeSeparators(outputFolder).toUtf8() + "\\" + id.toUtf8() + ".png</" + id.toUtf8()
            + ">\r\n    </PropertyGroup>\r\n";
    }
    text += "    <ItemGroup>\r\n";
    for (int item = 0; text.size() < bytes; ++item) {
        QByteArray name;
        const int length = 4 + int(random.bounded(40));
        for (int i = 0; i < length; ++i)
            name += char('a' + random.bounded(26));
        text += "        <DeployFile Include=\"Win32\\Debug\\" + name + ".dll\" Configuration=\"Debug\" "
                "Class=\"ProjectOutput\">\r\n            <Platform Name=\"Win32\">\r\n                <RemoteName>"
            + name + ".dll</RemoteName>\r\n                <Overwrite>true</Overwrite>\r\n"
                     "            </Platform>\r\n        </DeployFile>\r\n";
    }
    text += "    </ItemGroup>\r\n</Project>\r\n";
    return text;
}

// What a whole update of the project file writes.
QByteArray updated(const QByteArray &before, const QString &project, const QString &outputFolder)
{
    const QString folder = relativeFolder(project, outputFolder, hostPathStyle());
    std::vector<EntryText> entries;
    for (const QString &id : targetIds())
        entries.push_back({id, folder + extractFileName(GenFileName(outputFolder, id))});
    return rewriteEntries(before, entries, project).document;
}

bool accepted(const QByteArray &bytes)
{
    try {
        rewriteEntries(bytes, {}, QStringLiteral("P"));
        return true;
    } catch (const Error &) {
        return false;
    }
}

void writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot reset %s\n", qPrintable(path));
        std::exit(2);
    }
}

struct Run
{
    bool killed = false;
    double writeMs = 0; // from the writer's opening of the file to write it to its last change
};

// Starts the update as nobody and kills it `delay` after it opens the file to write it in
// place (its second opening: the first reads it), or lets it finish when there is no delay.
// A change to a file is reported only once the call that made it has returned, so the
// writer's opening is the moment to count from.
Run runOnce(const QString &project, const QString &outputFolder, const QString &backups, const passwd &nobody,
            std::optional<std::chrono::microseconds> delay)
{
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, QFile::encodeName(project).constData(), IN_OPEN | IN_MODIFY);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(nobody.pw_gid) != 0 || setuid(nobody.pw_uid) != 0)
            _exit(3);
        try {
            updateProjectFile(project, outputFolder, targetIds(), backups, QDateTime::currentDateTime());
        } catch (const Error &error) {
            std::fprintf(stderr, "update failed: %s\n", error.what());
            _exit(1);
        }
        _exit(0);
    }
    Run run;
    int opens = 0;
    Clock::time_point opened, lastChange;
    int status = 0;
    bool ended = false;
    while (!ended) {
        pollfd events{watch, POLLIN, 0};
        poll(&events, 1, 1);
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if ((event->mask & IN_OPEN) && ++opens == 2) {
                    opened = Clock::now();
                    if (delay) {
                        std::this_thread::sleep_for(*delay);
                        kill(child, SIGKILL);
                    }
                }
                if ((event->mask & IN_MODIFY) && opens >= 2)
                    lastChange = Clock::now();
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        ended = waitpid(child, &status, WNOHANG) == child;
    }
    close(watch);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.writeMs = std::chrono::duration<double, std::milli>(lastChange - opened).count();
    if (!delay && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "the writer failed unkilled\n");
        std::exit(2);
    }
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    ignoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Kills to attempt."), QStringLiteral("n"), QStringLiteral("150")});
    parser.addOption({QStringLiteral("megabytes"), QStringLiteral("Size of the project file."), QStringLiteral("m"),
                      QStringLiteral("10")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Where to work (a temporary folder by default)."),
                      QStringLiteral("path")});
    parser.process(app);

    const passwd *nobodyEntry = getpwnam("nobody");
    if (geteuid() != 0 || !nobodyEntry) {
        std::fprintf(stderr, "run as root on a system with the user nobody\n");
        return 2;
    }
    const passwd nobody = *nobodyEntry;
    QTemporaryDir temporary(parser.value(QStringLiteral("folder")).isEmpty()
                                ? QDir::tempPath() + QStringLiteral("/inplace_kill-XXXXXX")
                                : parser.value(QStringLiteral("folder")) + QStringLiteral("/inplace_kill-XXXXXX"));
    const QDir work(temporary.path());
    QFile::setPermissions(work.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                           | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    // Output folders whose names differ in length, so the rewritten file's length differs.
    const QString outA = work.filePath(QStringLiteral("Out"));
    const QStringList outputs = {work.filePath(QStringLiteral("Glimmerix Output")), work.filePath(QStringLiteral("O")),
                                 work.filePath(QStringLiteral("Images of the release build")),
                                 work.filePath(QStringLiteral("Output"))};
    for (const QString &out : QStringList{outA} + outputs) {
        work.mkpath(out);
        for (const QString &id : targetIds())
            writeInPlace(GenFileName(out, id, u'/'), "png");
    }
    const QString backups = work.filePath(QStringLiteral("Project Backups"));
    work.mkpath(backups);
    chown(QFile::encodeName(backups).constData(), nobody.pw_uid, nobody.pw_gid);
    // The project's folder takes no new files from nobody; the project file is nobody's.
    const QString projectFolder = work.filePath(QStringLiteral("Project"));
    work.mkpath(projectFolder);
    const QString project = projectFolder + QStringLiteral("/Proj.dproj");
    const qsizetype size = qsizetype(parser.value(QStringLiteral("megabytes")).toDouble() * 1024 * 1024);
    const QByteArray first = projectFile(size, outA, 0);
    writeInPlace(project, first);
    chown(QFile::encodeName(project).constData(), nobody.pw_uid, nobody.pw_gid);

    // A whole update writes what it should, and this long after it opens the file to write it.
    double longest = 0;
    for (int i = 0; i < 3; ++i) {
        writeInPlace(project, first);
        longest = std::max(longest, runOnce(project, outputs[0], backups, nobody, std::nullopt).writeMs);
    }
    QFile whole(project);
    whole.open(QIODevice::ReadOnly);
    if (whole.readAll() != updated(first, project, outputs[0])) {
        std::fprintf(stderr, "a whole update did not write what it should\n");
        return 2;
    }
    whole.close();
    std::printf("project file: %lld bytes; opening to last change of a whole write in place: up to %.1f ms\n",
                static_cast<long long>(first.size()), longest);

    const int runs = parser.value(QStringLiteral("runs")).toInt();
    int kills = 0, untouched = 0, complete = 0, torn = 0, tornAccepted = 0;
    QString refusal;
    for (int i = 0; i < runs; ++i) {
        // Each run its own deployment list and output folder, so the cuts meet ever different content.
        const QByteArray before = projectFile(size, outA, quint32(i + 1));
        const QString outB = outputs[i % outputs.size()];
        const QByteArray after = updated(before, project, outB);
        writeInPlace(project, before);
        const auto delay = std::chrono::microseconds(QRandomGenerator::global()->bounded(int(longest * 1000) + 1));
        const Run run = runOnce(project, outB, backups, nobody, delay);
        kills += run.killed ? 1 : 0;
        QFile file(project);
        file.open(QIODevice::ReadOnly);
        const QByteArray left = file.readAll();
        if (left == before) {
            ++untouched;
        } else if (left == after) {
            ++complete;
        } else {
            ++torn;
            if (accepted(left)) {
                ++tornAccepted;
            } else if (refusal.isEmpty()) {
                // What the user sees at the next update.
                try {
                    updateProjectFile(project, outB, targetIds(), backups, QDateTime::currentDateTime());
                } catch (const Error &error) {
                    refusal = error.message();
                }
            }
        }
        for (const QString &name : QDir(backups).entryList(QDir::Files))
            QFile::remove(backups + u'/' + name);
    }
    std::printf("runs %d, kills %d: file as before %d, whole new file %d, torn %d, torn but accepted %d\n", runs, kills,
                untouched, complete, torn, tornAccepted);
    if (!refusal.isEmpty())
        std::printf("the next update of a torn file says: %s\n", qPrintable(refusal));
    return 0;
}
