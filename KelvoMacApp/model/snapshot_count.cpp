/*
 * Asks the snapshot tool for its list and counts the matching lines, with running and parsing kept
 * apart. Nullopt means the count is unknown; 0 means the tool ran well and named no snapshot.
 */
#include "KelvoMacApp/model/snapshot_count.h"

#include <QProcess>
#include <QStringDecoder>

#include <unistd.h>

namespace kelvo::app {

std::optional<int> countSnapshotLines(std::string_view output) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Converting to QString is what runs the decoder, so its error flag can be asked only
    // afterwards.
    QString text = decoder.decode(QByteArrayView(output.data(), qsizetype(output.size())));
    if (decoder.hasError()) return std::nullopt;
    int count = 0;
    // Lines are counted, not matches: a line with the name twice adds one.
    for (const QString& line : text.split(QChar(10), Qt::SkipEmptyParts))
        if (line.contains("com.apple.TimeMachine")) ++count;
    return count;
}

std::optional<int> countLocalSnapshots(const std::string& tool) {
    // Each status read asks again: a tool that isn't there costs a stat, not
    // a fork of the whole app.
    if (::access(tool.c_str(), X_OK) != 0) return std::nullopt;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QString::fromStdString(tool), {"listlocalsnapshots", "/"});
    // Start and run each get their own 10 s, so with the wait after a kill these calls can block
    // for about 21 s.
    if (!process.waitForStarted(10'000)) return std::nullopt;
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(1'000);
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
    QByteArray output = process.readAllStandardOutput();
    return countSnapshotLines(std::string_view(output.constData(), std::size_t(output.size())));
}

}  // namespace kelvo::app
