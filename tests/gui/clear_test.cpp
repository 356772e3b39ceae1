/*
 * Tests the main form's Clear action through MainFormFixture. Each test seeds one project with an
 * output folder it controls and starts the form with one thumbnail in the strip. It then queues
 * the answer to the confirmation, runs aClear and checks the scripted messages, the folder's
 * entries and the strip. Together the tests require that only the folder's own files are deleted
 * and counted, that No or a missing folder changes nothing, and that the generated list and flag
 * survive a clear.
 */
#include "mainformfixture.h"

#include "thumbnailstrip.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace {

// The folder goes into the text exactly as stored, so a trailing delimiter shows in the question.
QString question(const QString &folder)
{
    return "This will delete all images in folder " + folder + " Do you wish to proceed?";
}

} // namespace

class ClearTest : public MainFormFixture
{
protected:
    // The window on one project with this output folder, its strip showing one earlier slot.
    void startOn(const QString &outputFolder)
    {
        seed({{.outputFolder = outputFolder, .platforms = {}}});
        start();
        form().thumbnailStrip()->clear();
        form().thumbnailStrip()->appendImage(path("earlier.png"));
        // Set so the first test can show that a clear leaves the list and the flag as they were.
        form().GenList() = m_list;
        form().FilesGenerated() = true;
        // Drops the messages shown while starting, so messages() holds only what aClear shows.
        m_dialogs.forget();
    }

    const GenRecList m_list{{44, 44, "UWP_DelphiLogo44"}};
};

TEST_F(ClearTest, DeletesEveryFileOfTheFolderButNoFolderAndNoLinkTarget)
{
    // One pass with the folder stored bare and one with a trailing "/": both must delete the same
    // seven files.
    for (const QString &suffix : {QString(), QStringLiteral("/")}) {
        SCOPED_TRACE(suffix.isEmpty() ? "stored without delimiter" : "stored with delimiter");
        const OutputFolder folder;
        const QString &out = folder.out;
        const QString &outside = folder.outside;

        // The previous pass's form and database file are discarded so startOn seeds this pass's
        // folder from scratch.
        m_form.reset();
        QFile::remove(path("Glimmerix.db"));
        startOn(out + suffix);
        m_dialogs.queueAnswer(MessageAnswer::Yes);
        run(form().aClear());

        ASSERT_EQ(m_dialogs.messages().size(), 2u) << m_dialogs.texts().join('\n').toStdString();
        EXPECT_EQ(m_dialogs.messages()[0].text, question(out + suffix));
        EXPECT_EQ(m_dialogs.messages()[0].type, MessageType::Confirmation);
        EXPECT_EQ(m_dialogs.messages()[0].buttons, MessageButtons::YesNo);
        EXPECT_EQ(m_dialogs.messages()[1].text, "7 Images Deleted");
        EXPECT_EQ(m_dialogs.messages()[1].type, MessageType::Information);
        EXPECT_EQ(m_dialogs.messages()[1].buttons, MessageButtons::Ok);

        // The subfolder and link-dir remain as entries; their contents stay too.
        EXPECT_EQ(entries(out), (QStringList{"link-dir", "sub"}));
        EXPECT_TRUE(QFileInfo::exists(out + "/sub/inner.png"));
        // Files outside the folder, reached only through links, must survive.
        EXPECT_TRUE(QFileInfo::exists(outside + "/dir/keep.png"));
        EXPECT_TRUE(QFileInfo::exists(outside + "/target.png"));
        EXPECT_TRUE(QFileInfo(outside + "/dir").isDir());
        EXPECT_EQ(form().thumbnailStrip()->imageCount(), 0);
        EXPECT_EQ(form().GenList(), m_list);
        EXPECT_TRUE(form().FilesGenerated());
    }
}

TEST_F(ClearTest, AFolderWithoutFilesReportsZeroAndClearsTheStrip)
{
    const QString out = path("out");
    // A subfolder alone: it is neither deleted nor counted.
    QDir().mkpath(out + "/sub");
    startOn(out);
    m_dialogs.queueAnswer(MessageAnswer::Yes);

    run(form().aClear());

    EXPECT_EQ(m_dialogs.texts(), (QStringList{question(out), "0 Images Deleted"}));
    EXPECT_EQ(entries(out), QStringList{"sub"});
    EXPECT_EQ(form().thumbnailStrip()->imageCount(), 0);
}

TEST_F(ClearTest, UndeletableFilesStayAndAreNotCounted)
{
    // Root ignores the folder's missing write permission, so the file would be deleted.
    if (geteuid() == 0)
        GTEST_SKIP() << "root deletes from a read-only folder; the core tests cover a file that vanishes";
    const QString out = path("out");
    QDir().mkpath(out);
    touch(out + "/a.png");
    // Without write permission on the folder, a.png cannot be unlinked.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::ExeOwner);
    startOn(out);
    m_dialogs.queueAnswer(MessageAnswer::Yes);

    run(form().aClear());

    // Restored right after the run, before any check.
    QFile::setPermissions(out, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(m_dialogs.texts(), (QStringList{question(out), "0 Images Deleted"}));
    EXPECT_EQ(entries(out), QStringList{"a.png"});
    EXPECT_EQ(form().thumbnailStrip()->imageCount(), 0);
}

TEST_F(ClearTest, NoChangesNothing)
{
    const QString out = path("out");
    QDir().mkpath(out);
    touch(out + "/a.png");
    startOn(out);
    m_dialogs.queueAnswer(MessageAnswer::No);

    run(form().aClear());

    EXPECT_EQ(m_dialogs.texts(), QStringList{question(out)});
    EXPECT_EQ(entries(out), QStringList{"a.png"});
    EXPECT_EQ(form().thumbnailStrip()->imageCount(), 1);
}

TEST_F(ClearTest, AMissingFolderShowsNothingAndChangesNothing)
{
    // No answer is queued: a missing folder must not ask at all.
    startOn(path("missing"));

    run(form().aClear());

    EXPECT_TRUE(m_dialogs.texts().isEmpty()) << m_dialogs.texts().join('\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    EXPECT_EQ(form().thumbnailStrip()->imageCount(), 1);
}
