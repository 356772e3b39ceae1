#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class Dialogs;
class HelpWindow;
class QHelpEngine;
class QTemporaryDir;
class QWidget;

// Sends the program's help requests to the compiled help file: the contents for the "Help"
// button, a topic by its context number for F1 and the dialogs' own help. The help window
// opens on the first request and is reused. A missing or unreadable help file is reported in
// an information box that names the file; nothing else depends on help.
class HelpRouter : public QObject
{
    Q_OBJECT
public:
    // The help engine keeps its registry in collectionFile, which must lie in a writable place
    // (the program's folder may not be). Empty, or not writable: a temporary folder of this
    // run, so that programs running side by side never share one registry.
    HelpRouter(QWidget *owner, Dialogs &dialogs, const QString &helpFile, const QString &collectionFile = QString());
    ~HelpRouter() override;

    QString helpFile() const { return m_helpFile; }

    void showContents();
    // A context without a topic of its own shows the contents.
    void showContext(int context);

    // The window once help has been shown, else null.
    HelpWindow *window() const { return m_window; }

private:
    bool prepare();
    void informUnavailable(const QString &detail);
    QUrl contentsPage() const;
    void present(const QUrl &page);

    QWidget *m_owner;
    Dialogs &m_dialogs;
    QString m_helpFile;
    QString m_collectionFile;
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    std::unique_ptr<QHelpEngine> m_engine;
    QString m_namespace;
    HelpWindow *m_window = nullptr;
};
