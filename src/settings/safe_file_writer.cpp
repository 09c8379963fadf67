#include "settings/safe_file_writer.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ondrix
{

namespace
{

// Tries with fresh names when another save picked the same temporary name.
constexpr int kNameAttempts = 100;
// Room for the prefix and suffix of the temporary name within NAME_MAX.
constexpr qsizetype kMaxTemporaryStem = 200;

QString systemError(int error)
{
    return qt_error_string(error);
}

FileWriteResult cannotCreate(const QString &path, int error)
{
    return {false, QStringLiteral("Cannot create %1: %2").arg(path, systemError(error))};
}

FileWriteResult cannotWrite(const QString &path, int error)
{
    return {false, QStringLiteral("Cannot write %1: %2").arg(path, systemError(error))};
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

QString refusal(const QString &path, const QString &kind)
{
    return QStringLiteral("Cannot save to %1: it is %2, not a regular file; nothing was written.")
        .arg(path, kind);
}

// What the path is when it exists: its status after following links, or the
// reason it must not be written.
struct Target {
    bool exists = false;
    struct stat status {
    };
    QByteArray finalName; // the regular file a link points to, or the path
    QString refusal;      // not empty: do not write
    int error = 0;        // not 0: the path could not be examined
};

Target examine(const QString &path)
{
    Target target;
    const QByteArray name = QFile::encodeName(path);
    target.finalName = name;
    if (::stat(name.constData(), &target.status) != 0) {
        const int error = errno;
        struct stat link {
        };
        if (error == ENOENT && ::lstat(name.constData(), &link) == 0)
            target.refusal = refusal(path, QStringLiteral("a symbolic link to a missing file"));
        else if (error != ENOENT)
            target.error = error;
        return target;
    }
    target.exists = true;
    if (!S_ISREG(target.status.st_mode)) {
        target.refusal = refusal(path, kindOf(target.status.st_mode));
        return target;
    }
    // Renaming over a link would replace the link, not the file the user saves.
    if (char *resolved = ::realpath(name.constData(), nullptr)) {
        target.finalName = resolved;
        std::free(resolved);
    }
    return target;
}

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : name.left(slash);
}

QByteArray temporaryName(const QByteArray &finalName)
{
    const qsizetype slash = finalName.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : finalName.left(slash + 1);
    const QByteArray stem = finalName.mid(slash + 1).left(kMaxTemporaryStem);
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate(), 36);
    return folder + '.' + stem + '.' + suffix + ".tmp";
}

// Opens a new temporary file beside the target, readable as the old file was.
int createTemporary(const Target &target, QByteArray &name)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName(target.finalName);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (target.exists) {
                // Best effort: a user may replace a file it cannot give away.
                (void)::fchown(fd, target.status.st_uid, target.status.st_gid);
                (void)::fchmod(fd, target.status.st_mode & 07777);
            }
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// A file system that cannot sync a file says so with EINVAL; the data is then
// as safe as that file system makes it.
bool syncFile(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL;
}

void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

} // namespace

QString unsafeSaveTargetReason(const QString &path)
{
    return examine(path).refusal;
}

QString saveTargetProblem(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("No file name was given.");
    const Target target = examine(path);
    if (!target.refusal.isEmpty())
        return target.refusal;
    auto cannotSave = [&path](const QString &why) {
        return QStringLiteral("Cannot save to %1: %2; nothing was written.").arg(path, why);
    };
    if (target.error != 0)
        return cannotSave(systemError(target.error));
    // The new file is made beside the target and renamed over it: its
    // folder must exist and take new files.
    const QByteArray folder = folderOf(target.finalName);
    const QString folderName = QFile::decodeName(folder);
    struct stat status {
    };
    if (::stat(folder.constData(), &status) != 0) {
        const int error = errno;
        return cannotSave(error == ENOENT
                              ? QStringLiteral("the folder %1 does not exist").arg(folderName)
                              : QStringLiteral("the folder %1 cannot be used (%2)").arg(folderName, systemError(error)));
    }
    if (!S_ISDIR(status.st_mode))
        return cannotSave(QStringLiteral("%1 is not a folder").arg(folderName));
    if (::access(folder.constData(), W_OK | X_OK) != 0)
        return cannotSave(QStringLiteral("the folder %1 cannot be written (%2)").arg(folderName, systemError(errno)));
    return {};
}

FileWriteResult writeFileSafely(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return {false, QStringLiteral("No file name was given.")};
    const Target target = examine(path);
    if (!target.refusal.isEmpty())
        return {false, target.refusal};
    if (target.error != 0)
        return cannotWrite(path, target.error);

    QByteArray temporary;
    const int fd = createTemporary(target, temporary);
    if (fd < 0)
        return cannotCreate(path, errno);

    int error = 0;
    if (!writeAll(fd, bytes) || !syncFile(fd))
        error = errno;
    // Some file systems report a failed write only when the file is closed.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.finalName.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return cannotWrite(path, error);
    }
    syncFolder(folderOf(target.finalName));
    return {true, {}};
}

} // namespace ondrix
