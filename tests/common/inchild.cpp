/*
 * Runs work in a forked child and sends its message back through a pipe. The child writes the
 * work's message, or a thrown Error's, and ends with _exit. The parent reads until end of file,
 * waits for the child, and reports a signal or an abnormal end in place of the message.
 */
#include "inchild.h"

#include "error.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

QString runInChild(const std::function<QString()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("no pipe to the child process");
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return QStringLiteral("no child process");
    }
    if (child == 0) {
        close(fds[0]);
        QByteArray message;
        try {
            message = work().toUtf8();
        } catch (const Error &error) {
            message = error.message().toUtf8();
        }
        // A write may take only part of the bytes, so the loop goes on from where it stopped and
        // gives up on an error.
        for (qsizetype written = 0; written < message.size();) {
            const ssize_t n = write(fds[1], message.constData() + written, size_t(message.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        // No destructors: the parent's objects (the test's temporary folder) are not the child's to clean up.
        _exit(0);
    }
    // The parent closes its write end, so the read loop sees end of file once the child exits.
    close(fds[1]);
    QByteArray message;
    char buffer[4096];
    // Reading to the end before waitpid keeps a long message from blocking the child on a full
    // pipe.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status))
        return QStringLiteral("the child process was ended by signal %1").arg(WTERMSIG(status));
    if (!WIFEXITED(status))
        return QStringLiteral("the child process ended abnormally");
    // The child always exits with status 0, so the exit code itself is not looked at.
    return QString::fromUtf8(message);
}
