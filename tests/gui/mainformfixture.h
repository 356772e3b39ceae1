#pragma once

#include "database.h"
#include "mainform.h"
#include "mainformtestaccess.h"
#include "printers.h"
#include "projecttable.h"
#include "schema.h"
#include "scripteddialogs.h"
#include "targetlist.h"
#include "testfiles.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const GenRec &target, std::ostream *out)
{
    *out << '(' << target.Width << " x " << target.Height << ", \"" << target.ID.toStdString() << "\")";
}

// One catalogued project; what a test leaves out holds a new project's defaults.
struct ProjectRow
{
    QString projectFile{}; // empty: "Proj<n>.dproj" in the test folder, n counting the rows from 1
    QString outputFolder{};
    QString icon{};
    QString splash{};
    Platforms platforms{true, true, true, true};
    int pixelFormat = 1;
    int twoxSize = 400;
    int background = 0xFFFFFF;
};

// The main window over a catalogue in a temporary folder, its dialogs scripted by the test.
class MainFormFixture : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

    // Writes the rows in this order into the catalogue, as an earlier run left them; the first
    // is current when the window starts. Returns their IDs.
    std::vector<qint64> seed(const std::vector<ProjectRow> &rows)
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        PrepareSchema(database);
        ProjectTable table(database);
        table.open();
        std::vector<qint64> ids;
        for (const ProjectRow &row : rows) {
            table.append();
            table.setValue(Column::ProjectFile, row.projectFile.isEmpty()
                                                    ? path(QStringLiteral("Proj%1.dproj").arg(ids.size() + 1))
                                                    : row.projectFile);
            table.setValue(Column::OutputFolder, row.outputFolder);
            table.setValue(Column::IconImageName, row.icon);
            table.setValue(Column::SplashImageName, row.splash);
            table.setValue(Column::IncAndroid, row.platforms.android);
            table.setValue(Column::IncIPhone, row.platforms.iPhone);
            table.setValue(Column::IncIPad, row.platforms.iPad);
            table.setValue(Column::IncWindows, row.platforms.windows);
            table.setValue(Column::TwoxSize, row.twoxSize);
            table.setValue(Column::PickColor, row.background);
            table.setValue(Column::PixelFormat, row.pixelFormat);
            table.setValue(Column::Compression, 6);
            table.setValue(Column::ResampleFilter, 6);
            table.post();
            ids.push_back(table.value(Column::ID).toLongLong());
        }
        return ids;
    }

    // Starts the window on the test folder, after ending one still running (its shut-down runs
    // first, as at a restart), and lets the idle pass run once as the event loop would.
    void start()
    {
        m_form.reset();
        m_form = std::make_unique<MainForm>(m_dir.path(), m_dialogs);
        m_form->updateActions();
    }

    MainFormTestAccess form() { return MainFormTestAccess{*m_form}; }

    // As a click does: the idle pass has run before it.
    void run(QAction *action)
    {
        m_form->updateActions();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }

    // Reads the catalogue file through a connection of its own, as another program would.
    template <typename Read>
    auto readCatalogue(Read read)
    {
        Database database;
        database.connect(path("Glimmerix.db"));
        ProjectTable table(database);
        table.open();
        return read(table);
    }

    // A column of a stored row, or "<no row>".
    QVariant storedValue(qint64 id, const QString &column)
    {
        return readCatalogue([&](ProjectTable &table) {
            return table.locate(id) ? table.value(column) : QVariant(QStringLiteral("<no row>"));
        });
    }

    // The stored rows: ProjectFile by ID.
    std::map<qint64, QString> storedProjects()
    {
        return readCatalogue([](ProjectTable &table) {
            std::map<qint64, QString> rows;
            for (int row = 0; row < table.rowCount(); ++row)
                rows[table.valueAt(row, Column::ID).toLongLong()] = table.valueAt(row, Column::ProjectFile).toString();
            return rows;
        });
    }

    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<MainForm> m_form;
};
