#pragma once

#include "database.h"
#include "mainform.h"
#include "mainformtestaccess.h"
#include "projecttable.h"
#include "schema.h"
#include "scripteddialogs.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

[[maybe_unused]] static void PrintTo(const GenRec &target, std::ostream *out)
{
    *out << '(' << target.Width << " x " << target.Height << ", \"" << target.ID.toStdString() << "\")";
}

// A window over a catalogue written before it starts, for the commands that work on the output
// folder.
class OutputFolderTest : public ::testing::Test
{
protected:
    struct Project
    {
        QString outputFolder;
        Platforms platforms;
        int format = 2;
        int background = 0xFFFFFF;
    };

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // The rows in this order; the first is current when the window starts. Returns their IDs.
    std::vector<qint64> seed(const std::vector<Project> &projects)
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        PrepareSchema(database);
        ProjectTable table(database);
        table.open();
        std::vector<qint64> ids;
        int n = 0;
        for (const Project &project : projects) {
            table.append();
            table.setValue(Column::ProjectFile, path(QStringLiteral("Proj%1.dproj").arg(++n)));
            table.setValue(Column::OutputFolder, project.outputFolder);
            table.setValue(Column::IncAndroid, project.platforms.android);
            table.setValue(Column::IncIPhone, project.platforms.iPhone);
            table.setValue(Column::IncIPad, project.platforms.iPad);
            table.setValue(Column::IncWindows, project.platforms.windows);
            table.setValue(Column::TwoxSize, 40);
            table.setValue(Column::PickColor, project.background);
            table.setValue(Column::PixelFormat, project.format);
            table.setValue(Column::Compression, 6);
            table.setValue(Column::ResampleFilter, 6);
            table.post();
            ids.push_back(table.value(Column::ID).toLongLong());
        }
        return ids;
    }

    void start() { m_form = std::make_unique<MainForm>(m_dir.path(), m_dialogs); }
    MainFormTestAccess form() { return MainFormTestAccess{*m_form}; }

    // As a click does: the idle pass has run before it.
    void run(QAction *action)
    {
        m_form->updateActions();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }

    // The plain names in a folder, hidden ones included, sorted.
    static QStringList entries(const QString &folder)
    {
        QStringList names =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainForm> m_form;
};
