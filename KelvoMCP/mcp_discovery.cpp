/*
 * Keeps a small JSON record of a server process on disk, so that another process can find its port
 * and token. write turns the record into text, stores it in a temporary file and renames that into
 * place; read goes the other way, from a file of limited size through the JSON parser to decode,
 * which checks the members. A record of a failed start takes the same route with a reason added.
 */
#include "KelvoMCP/mcp_discovery.h"

#include "platform/app_support.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kelvo::mcp {
namespace {

// A whole number in [low, high], or nothing.
std::optional<std::int64_t> whole_number(const JSON* value, std::int64_t low, std::int64_t high) {
    // Both readings must agree: 80.5 equals no integer and is refused. The range check lets decode
    // narrow the result without wrapping; a port of 70000 would otherwise turn into 4464.
    if (!value) return std::nullopt;
    const auto n = value->number();
    const auto i = value->integer();
    if (!n || !i || static_cast<double>(*i) != *n || *i < low || *i > high) return std::nullopt;
    return i;
}

// A record is some 150 bytes; anything far larger is not one.
constexpr off_t kMaxRecordBytes = 64 * 1024;

std::string failure_text(std::string_view what, const std::filesystem::path& path, int error) {
    return "Couldn't " + std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

}  // namespace

std::optional<std::filesystem::path> MCPDiscovery::defaultURL() {
    const auto folder = platform::kelvo_data_dir();
    if (!folder) return std::nullopt;
    return std::filesystem::path(*folder) / "mcp.json";
}

std::optional<MCPDiscovery> MCPDiscovery::read(const std::filesystem::path& url) {
    // Opened without following a link and without waiting: a FIFO or device
    // at the path would otherwise hold the reader (the bridge, a stopping
    // server) for good. Only a regular file of a sensible size is read.
    const int fd = ::open(url.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // fstat looks at the opened descriptor, so the checks hold for the very file that is read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxRecordBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // An end of file before the size fstat gave means the file shrank. What was read so far is
        // kept, and the JSON parser judges it.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    const auto value = JSON::parse(bytes);
    return value ? decode(*value) : std::nullopt;
}

std::optional<MCPDiscovery> MCPDiscovery::decode(const JSON& value) {
    const auto port = whole_number(value["port"], 0, 65'535);
    const auto pid = whole_number(value["pid"], INT32_MIN, INT32_MAX);
    const JSON* token = value["token"];
    const JSON* version = value["version"];
    if (!port || !pid || !token || !token->string() || !version || !version->string()) return std::nullopt;
    const JSON* failure = value["failure"];
    // The member may be absent, but when present it must be a text, or the whole record is
    // refused.
    if (failure && !failure->string()) return std::nullopt;
    return MCPDiscovery{static_cast<std::uint16_t>(*port), *token->string(), static_cast<std::int32_t>(*pid),
                        *version->string(),
                        failure ? std::optional<std::string>(*failure->string()) : std::nullopt};
}

MCPDiscovery MCPDiscovery::failedStart(std::string reason, std::string version) {
    return MCPDiscovery{.port = 0, .token = {}, .pid = static_cast<std::int32_t>(::getpid()), .version = std::move(version),
                        .failure = std::move(reason)};
}

JSON MCPDiscovery::encoded() const {
    JSON::Object members{{"port", JSON(port)}, {"token", JSON(token)}, {"pid", JSON(pid)}, {"version", JSON(version)}};
    if (failure) members.emplace("failure", JSON(*failure));
    return JSON(std::move(members));
}

std::expected<void, std::string> MCPDiscovery::write(const std::filesystem::path& url) const {
    const std::string bytes = encoded().data();
    unsigned char random[8];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        return std::unexpected(failure_text("write", url, errno));
    }
    std::string suffix;
    // Each byte gives one digit from its low four bits, so 8 bytes make a name such as
    // .mcp.json.1a2b3c4d. It has to be in the target's folder, because rename can't cross file
    // systems.
    for (unsigned char c : random) suffix += "0123456789abcdef"[c & 0xF];
    const std::filesystem::path temporary = url.parent_path() / ("." + url.filename().string() + "." + suffix);

    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return std::unexpected(failure_text("write", url, errno));
    // Takes the error as an argument, since close and unlink may overwrite errno before the
    // message is made.
    const auto fail = [&](int error) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return std::unexpected(failure_text("write", url, error));
    };
    if (fchmod(fd, 0600) != 0) return fail(errno);  // whatever the umask
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno);
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // empty or partial file.
    if (fsync(fd) != 0) return fail(errno);
    // Not handled through fail, which would close the descriptor a second time; its number may by
    // then belong to another thread's file.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(failure_text("write", url, error));
    }
    if (::rename(temporary.c_str(), url.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::unexpected(failure_text("write", url, error));
    }
    return {};
}

}  // namespace kelvo::mcp
