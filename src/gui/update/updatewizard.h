#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QPlainTextEdit;
class QVBoxLayout;
class UpdateSession;

// "Glimmerix Update": the modal wizard behind "Check for Update". It starts checking as soon
// as it is first shown; when a newer version is found it shows the version and its notes and
// waits for the user's go, then downloads with progress and a Cancel button, verifies the
// download and installs it. Each step is also callable directly, so tests drive it without
// a modal loop.
class UpdateWizard : public QDialog
{
    Q_OBJECT
public:
    enum class Page { Checking, Result, Available, Downloading, Installing, Done };

    UpdateWizard(const QString &appFolder, const QString &installedVersion, QWidget *parent = nullptr);
    ~UpdateWizard() override;

    UpdateSession &session() { return *m_session; }

    // Checks the configured location (what the wizard does by itself when first shown).
    void start();
    // The user's go on the "Available" page: download, verify, install.
    void downloadAndInstall();

    Page page() const;
    // The text of the page shown: the message of a result, the offer, the progress.
    QString pageText() const;
    QString notesText() const;
    QPushButton *goButton() const { return m_goButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QProgressBar *progressBar() const { return m_progress; }

signals:
    // Emitted when a step has finished and its page is shown.
    void pageChanged(UpdateWizard::Page page);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Adds the page, headed by its text; returns its layout for what follows the text.
    QVBoxLayout *addPage(Page page);
    QLabel *pageLabel(Page page) const;
    void showPage(Page page, const QString &text);
    void setBusy(bool busy);

    UpdateSession *m_session;
    QStackedWidget *m_pages = nullptr;
    std::array<QLabel *, 6> m_pageLabels{}; // by Page
    QPlainTextEdit *m_notes = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_goButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_started = false;
    bool m_busy = false;
    bool m_closeRequested = false;
};
