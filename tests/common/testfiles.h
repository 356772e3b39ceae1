#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Writes the bytes as the whole file, making its folder first; the test fails when it cannot.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

// A file whose content does not matter.
inline void touch(const QString &path)
{
    writeFile(path, "x");
}

// The file's bytes; the test fails when the file cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

// The plain names in a folder, hidden ones and links included, sorted.
inline QStringList entries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// An output folder with every kind of entry a user may leave there, and beside it the targets
// of its links: five plain files (one hidden, one without extension), a sub-folder with files
// of its own, a link to a file, a link to a folder and a dangling link.
struct OutputFolder
{
    QTemporaryDir root;
    QString out = root.filePath("out");
    QString outside = root.filePath("outside");

    OutputFolder()
    {
        QDir().mkpath(out + "/sub/deeper");
        QDir().mkpath(outside + "/dir");
        for (const char *name : {"a.png", "Icon_MainIcon.ico", "notes.txt", "README", ".hidden.png"})
            touch(out + '/' + name);
        touch(out + "/sub/inner.png");
        touch(out + "/sub/deeper/x.png");
        touch(outside + "/target.png");
        touch(outside + "/dir/keep.png");
        QFile::link(outside + "/target.png", out + "/link-file.png");
        QFile::link(outside + "/dir", out + "/link-dir");
        QFile::link(outside + "/nothing.png", out + "/dangling.png");
    }
};
