#include "asnobody.h"

#include "error.h"
#include "filesizelimit.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>

std::optional<UserIds> nobodyIds()
{
    const passwd *entry = getpwnam("nobody");
    if (entry == nullptr)
        return std::nullopt;
    return UserIds{entry->pw_uid, entry->pw_gid};
}

std::optional<QString> runAsNobody(const std::function<QString()> &work, rlim_t fileSizeLimit)
{
    const std::optional<UserIds> nobody = nobodyIds();
    if (geteuid() != 0 || !nobody)
        return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        close(fds[0]);
        QByteArray message;
        if (setgroups(0, nullptr) != 0 || setgid(nobody->gid) != 0 || setuid(nobody->uid) != 0) {
            message = "cannot become nobody";
        } else {
            if (fileSizeLimit != RLIM_INFINITY) {
                // As the program does: the write then fails with EFBIG rather than ending the process.
                ignoreFileSizeLimitSignal();
                const rlimit limit{fileSizeLimit, fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            try {
                message = work().toUtf8();
            } catch (const Error &error) {
                message = error.message().toUtf8();
            }
        }
        for (qsizetype written = 0; written < message.size();) {
            const ssize_t n = write(fds[1], message.constData() + written, size_t(message.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        // No destructors: the parent's objects (the test's temporary folder) are not the child's to clean up.
        _exit(0);
    }
    close(fds[1]);
    QByteArray message;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("the child process ended abnormally");
    return QString::fromUtf8(message);
}
