#include "KelvoMacApp/model/sidekick/thread_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "KelvoMacApp/model/sidekick/thread_codec.h"
#include "engine/fs/file_io.h"
#include "platform/rename_no_replace.h"

namespace kelvo::app {

namespace {
QString qtPath(const std::string& path) { return QString::fromStdString(path); }

// Creates the folder and any missing parents; the chats' own folder is 0700.
void makeFolder(const std::string& path) {
    const QString folder = QFileInfo(qtPath(path)).absolutePath();
    if (QDir(folder).exists()) return;
    if (!QDir().mkpath(folder)) return;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
}
}  // namespace

std::string ThreadFile::keptAsideName(const std::string& path, std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return path + ".unreadable-" + stamp;
}

std::vector<SidekickThread> ThreadFile::load() {
    unreadable_ = false;
    if (!path_) return {};
    // Never through a link and never waiting: a FIFO or a link to a device
    // under the name must not keep the app from starting.
    const auto bytes = read_data_file(*path_, kMaxBytes);
    if (!bytes) {
        unreadable_ = bytes.error().kind != IoErrorKind::NotFound;
        return {};
    }
    auto threads = thread_codec::decode(*bytes);
    if (!threads) {
        unreadable_ = true;
        return {};
    }
    return std::move(*threads);
}

bool ThreadFile::save(const std::vector<SidekickThread>& threads, std::chrono::system_clock::time_point now) {
    if (!path_) return false;
    makeFolder(*path_);
    if (unreadable_) {
        // Kept aside under a new name; when that fails the file stays and is not overwritten.
        // The name itself is moved (a link or a FIFO too), never what it leads to.
        const int failed = platform::rename_no_replace(*path_, keptAsideName(*path_, now));
        if (failed != 0 && failed != ENOENT) return false;
        unreadable_ = false;
    }
    const std::string bytes = thread_codec::encode(threads);
    QSaveFile file(qtPath(*path_));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace kelvo::app
