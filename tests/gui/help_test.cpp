/*
 * Checks HelpRouter against the built Glimmerix.qch. Context numbers and the contents open pages
 * in a help window, and that window becomes modal over a modal dialog. Every link and picture in
 * the pages must resolve, and a missing or damaged help file gets one named message per request. A
 * cache that cannot be written falls back to another place, and MainForm routes both F1 and its
 * Help button to the router. Each test builds its own router, with a cache in a fresh temporary
 * folder.
 */
#include "helprouter.h"
#include "helpwindow.h"
#include "mainform.h"
#include "mainformtestaccess.h"
#include "printers.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEngineCore>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives a printable placeholder when no window was created, so a failing check reports it instead
// of dereferencing null.
std::string shownUrl(const HelpRouter &help)
{
    return help.window() ? help.window()->currentUrl().toString().toStdString() : std::string("(no window)");
}

const QString BuiltHelp = QStringLiteral(GLIMMERIX_HELP_FILE);
// Prefix shared by every topic URL; the cases append page names and anchors to it.
const QString Page = QStringLiteral("qthelp://org.glimmerix.help/doc/");

class HelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Fails early, with a hint, when the help file has not been built.
        ASSERT_TRUE(QFileInfo(BuiltHelp).isFile()) << "the build places Glimmerix.qch beside the executable";
    }

    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Each router keeps its collection file in the test's temporary folder, so no test reuses
    // another test's registry.
    std::unique_ptr<HelpRouter> router(const QString &helpFile)
    {
        return std::make_unique<HelpRouter>(&m_owner, m_dialogs, helpFile, path(QStringLiteral("cache/help.qhc")));
    }

    QTemporaryDir m_dir;
    QWidget m_owner;
    ScriptedDialogs m_dialogs;
};

TEST_F(HelpTest, ContextsOpenTheirTopicsAndTheContentsOpenTheFirstPage)
{
    const auto help = router(BuiltHelp);
    const struct
    {
        int context; // 0: the contents
        QString url;
        QString heading;
    } cases[] = {
        {90, Page + "mainwindow.html", "The main window"},
        {2007, Page + "imagedialog.html", "The Select Image dialog"},
        {2008, Page + "imagedialog.html#add-image", "The Select Image dialog"},
        {2010, Page + "imagedialog.html#file-list", "The Select Image dialog"},
        {2011, Page + "imagedialog.html#preview", "The Select Image dialog"},
        {0, Page + "index.html", "Glimmerix Help"},
        {4711, Page + "index.html", "Glimmerix Help"},
    };
    // Context 4711 has no topic of its own and is expected to fall back to the index page, just as
    // the contents do.
    for (const auto &c : cases) {
        c.context == 0 ? help->showContents() : help->showContext(c.context);
        ASSERT_NE(help->window(), nullptr);
        EXPECT_TRUE(help->window()->isVisible());
        EXPECT_EQ(shownUrl(*help), (c.url).toStdString()) << c.context;
        EXPECT_TRUE(help->window()->browser()->toPlainText().contains(c.heading)) << c.context;
    }
    EXPECT_TRUE(m_dialogs.messages().empty());

    // The pages' style sheet reaches the browser: headings take its colour.
    QTextCursor heading = help->window()->browser()->document()->find(QStringLiteral("Glimmerix Help"));
    ASSERT_FALSE(heading.isNull());
    // If the style sheet were lost, the heading would carry the browser's default colour instead.
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(0x24, 0x52, 0x7a));

    // Back returns to the page before the contents (asking twice for one page is one step),
    // Forward comes back.
    help->window()->browser()->backward();
    // Compared as a prefix, because the last dialog topic's anchor may remain in the URL.
    EXPECT_EQ(shownUrl(*help).find((Page + "imagedialog.html").toStdString()), 0u) << shownUrl(*help);
    help->window()->browser()->forward();
    EXPECT_EQ(shownUrl(*help), (Page + "index.html").toStdString());
}

TEST_F(HelpTest, HelpAskedFromAModalDialogIsUsableOverIt)
{
    const auto help = router(BuiltHelp);
    QDialog dialog(&m_owner);
    // Application-modal, so it blocks every window that is not modal itself.
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

    help->showContext(2007);
    ASSERT_NE(help->window(), nullptr);
    EXPECT_EQ(help->window()->windowModality(), Qt::ApplicationModal) << "else the dialog blocks it";
    EXPECT_TRUE(help->window()->isVisible());

    help->window()->close();
    dialog.close();
    // Once the dialog has closed, the next request drops the modality again.
    help->showContents();
    EXPECT_EQ(help->window()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(help->window()->isVisible());
}

TEST_F(HelpTest, EveryLinkAndPictureOfThePagesExists)
{
    QHelpEngineCore engine(path(QStringLiteral("links.qhc")));
    // Read-write, so that the documentation can be registered in this fresh collection file.
    engine.setReadOnly(false);
    ASSERT_TRUE(engine.setupData());
    ASSERT_TRUE(engine.registerDocumentation(BuiltHelp)) << engine.error().toStdString();
    const QString helpNamespace = QHelpEngineCore::namespaceName(BuiltHelp);
    const QList<QUrl> pages = engine.files(helpNamespace, QString(), QStringLiteral("html"));
    ASSERT_GE(pages.size(), 10);
    // Captures the target of every href or src attribute up to any '#', and captures the fragment
    // separately.
    const QRegularExpression reference(QStringLiteral("(?:href|src)=\"([^\"#]*)(#[^\"]*)?\""));
    for (const QUrl &page : pages) {
        const QString html = QString::fromUtf8(engine.fileData(page));
        for (auto match = reference.globalMatch(html); match.hasNext();) {
            const auto found = match.next();
            const QUrl target = page.resolved(QUrl(found.captured(1)));
            // Only links inside the help namespace are checked; external links are skipped.
            if (target.scheme() != u"qthelp")
                continue;
            EXPECT_FALSE(engine.fileData(target).isEmpty())
                << page.fileName().toStdString() << " refers to missing " << target.toString().toStdString();
            // mid(1) drops the '#'; the anchor must then appear as a name attribute in the target
            // page.
            const QString anchor = found.captured(2).mid(1);
            if (!anchor.isEmpty()) {
                const QString targetHtml = QString::fromUtf8(engine.fileData(target));
                EXPECT_TRUE(targetHtml.contains(QStringLiteral("name=\"%1\"").arg(anchor)))
                    << page.fileName().toStdString() << " refers to missing anchor " << anchor.toStdString();
            }
        }
    }
}

TEST_F(HelpTest, MissingOrUnreadableHelpFileIsReportedByName)
{
    // A copy cut down to 100 bytes stands for a damaged file; the other name does not exist in the
    // temporary folder at all.
    QFile::copy(BuiltHelp, path(QStringLiteral("broken.qch")));
    QFile::resize(path(QStringLiteral("broken.qch")), 100);
    for (const QString &file : {path(QStringLiteral("Glimmerix.qch")), path(QStringLiteral("broken.qch"))}) {
        m_dialogs.forget();
        const auto help = router(file);
        help->showContext(90);
        // Two requests are made per file, and each must show its own message without opening a
        // window.
        help->showContents();
        EXPECT_EQ(help->window(), nullptr);
        ASSERT_EQ(m_dialogs.messages().size(), 2u);
        for (const ScriptedDialogs::Message &message : m_dialogs.messages()) {
            EXPECT_EQ(message.type, MessageType::Information);
            EXPECT_EQ(message.buttons, MessageButtons::Ok);
            EXPECT_TRUE(message.text.startsWith(
                QStringLiteral("The help file \"%1\" is missing or cannot be read.").arg(QDir::toNativeSeparators(file))))
                << message.text.toStdString();
        }
    }
}

TEST_F(HelpTest, RegistryFallsBackToATemporaryFolderWhenItsPlaceIsReadOnly)
{
    // No folder can be created under /proc, so the router has to keep its registry elsewhere and
    // still show the topic.
    HelpRouter help(&m_owner, m_dialogs, BuiltHelp, QStringLiteral("/proc/glimmerix/help.qhc"));
    help.showContext(90);
    ASSERT_NE(help.window(), nullptr);
    EXPECT_EQ(shownUrl(help), (Page + "mainwindow.html").toStdString());
}

TEST_F(HelpTest, MainWindowSendsF1ToTopic90AndHelpToTheContents)
{
    // The form looks for Glimmerix.qch in the folder it is given.
    QFile::copy(BuiltHelp, path(QStringLiteral("Glimmerix.qch")));
    MainForm form(m_dir.path(), m_dialogs);
    MainFormTestAccess access{form};
    ASSERT_NE(form.HelpRouter, nullptr);
    EXPECT_EQ(form.HelpRouter->parent(), &form);
    EXPECT_EQ(form.HelpRouter->helpFile().toStdString(), path(QStringLiteral("Glimmerix.qch")).toStdString());

    // F1 has no update rule: it works with an empty catalogue.
    access.aF1Help()->trigger();
    ASSERT_NE(form.HelpRouter->window(), nullptr);
    EXPECT_EQ(shownUrl(*form.HelpRouter), (Page + "mainwindow.html").toStdString());

    // The button opens the contents in the same window that F1 opened.
    access.btnHelp()->click();
    EXPECT_EQ(shownUrl(*form.HelpRouter), (Page + "index.html").toStdString());
    EXPECT_TRUE(m_dialogs.messages().empty());
}

} // namespace
