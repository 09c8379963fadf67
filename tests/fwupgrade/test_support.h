#pragma once

#include "fwupgrade/firmware_key.h"
#include "fwupgrade/upgrade_feedback.h"
#include "fwupgrade/upgrade_messenger.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace ondrix::fw::test
{

inline QString testKeyPath()
{
    return QStringLiteral(ONDRIX_SOURCE_DIR "/tests/fwupgrade/test_firmware.key");
}

inline FirmwareKey testKey()
{
    QString error;
    auto key = FirmwareKey::load(testKeyPath(), &error);
    return key ? *key : FirmwareKey();
}

// A firmware file in a temporary folder: header with the module identifier
// in bytes 1 and 2, then the image.
inline QString writeFirmwareFile(const QTemporaryDir &dir, const QString &name, uint16_t moduleId,
                                 const QByteArray &image)
{
    QByteArray bytes(16, char(0x5A));
    bytes[1] = char(moduleId >> 8);
    bytes[2] = char(moduleId & 0xFF);
    bytes.append(image);
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// An image whose bytes differ from block to block, so a lost, repeated or
// reordered block shows.
inline QByteArray sampleImage(int size)
{
    QByteArray image(size, 0);
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 7 + i / 128 * 13 + 1) & 0xFF);
    return image;
}

// Undoes the scrambling of an image as the module receives it: within each
// chunk of 256 bytes first each block's pass, then the chunk's pass.
inline QByteArray unscramble(const QByteArray &received, const FirmwareKey &key)
{
    QByteArray image;
    for (qsizetype start = 0; start < received.size(); start += 256) {
        const int c = int(std::min<qsizetype>(256, received.size() - start));
        std::array<uint8_t, 256> chunk{};
        for (int i = 0; i < c; ++i)
            chunk[size_t(i)] = uint8_t(received[start + i]);
        for (int o = 0; o < c; o += 128)
            FirmwareXorPass(chunk, o, std::min(128, c - o), key);
        FirmwareXorPass(chunk, 0, c, key);
        image.append(reinterpret_cast<const char *>(chunk.data()), c);
    }
    return image;
}

// Points the per-user settings at a temporary folder for the test's life.
class ScopedSettingsFolder
{
public:
    ScopedSettingsFolder() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Feedback that records what the sequence shows; waits end on the next turn
// of the event loop.
class RecordingFeedback : public UpgradeFeedback
{
public:
    QList<std::pair<QString, int>> waits;
    int progressUpper = -1;
    QString progressText;
    int steps = 0;
    int opened = 0;
    int closed = 0;
    bool progressOpen = false;

    void wait(const QString &text, int durationMs, std::function<void()> done) override
    {
        waits.append({text, durationMs});
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(done));
    }
    void openProgress(int upper, const QString &text) override
    {
        progressUpper = upper;
        progressText = text;
        progressOpen = true;
        ++opened;
    }
    void stepProgress() override { ++steps; }
    void closeProgress() override
    {
        if (progressOpen)
            ++closed;
        progressOpen = false;
    }
    void closeAll() override { closeProgress(); }
};

// Messages and file-dialog answers of a test.
class RecordingMessenger : public UpgradeMessenger
{
public:
    QList<std::pair<QString, QString>> messages; // caption, text
    std::deque<std::optional<QString>> files;
    // Called while a message is up, to look at what the engineer sees then.
    std::function<void()> onMessage;

    void message(const QString &caption, const QString &text) override
    {
        messages.append({caption, text});
        if (onMessage)
            onMessage();
    }
    std::optional<QString> openFirmwareFile() override
    {
        if (files.empty())
            return std::nullopt;
        std::optional<QString> file;
        file.swap(files.front());
        files.pop_front();
        return file;
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : messages)
            out << m.second;
        return out;
    }
};

} // namespace ondrix::fw::test
