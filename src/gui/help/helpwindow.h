#pragma once

#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>

class QAction;
class QHelpEngine;

// Shows pages of the compiled help: pages, pictures and style sheets come from the help
// engine; links to the web open in the user's browser.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT
public:
    HelpBrowser(QHelpEngine &engine, QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    QHelpEngine &m_engine;
};

// The help window: the table of contents beside the page, with Back, Forward and Contents.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    HelpWindow(QHelpEngine &engine, const QUrl &contentsPage, QWidget *parent = nullptr);

    // Shows the page (and the anchor it names), raises the window and keeps it in history. A
    // window that was hidden opens centred over its owner's window, as a dialog does.
    void showPage(const QUrl &url);
    QUrl currentUrl() const;
    HelpBrowser *browser() const { return m_browser; }

private:
    void selectInContents(const QUrl &url);
    void placeOverOwner();

    QHelpEngine &m_engine;
    QUrl m_contentsPage;
    HelpBrowser *m_browser;
};
