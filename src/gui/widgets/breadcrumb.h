#pragma once

#include <QFrame>
#include <QString>

#include <vector>

class QAction;
class QCompleter;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedLayout;
class QToolButton;

// The folder shown, as one clickable segment per folder from the file-system root down.
// The path is also editable as text: a click on the free space beside the segments (or
// editPath()) turns the bar into a line editor; one Enter goes to the typed folder (or the
// highlighted completion), also while the completion list is open; Escape or leaving the
// editor brings the segments back. Segments that do not fit collapse, from the root side,
// into a menu at the left end. Buttons for actions sit at the right end.
class Breadcrumb : public QFrame
{
    Q_OBJECT

public:
    explicit Breadcrumb(QWidget *parent = nullptr);

    // The top of every path: this host's file-system root.
    static QString rootPath();

    QString selectedPath() const { return m_path; }
    // Shows an existing folder (a link that leads to one counts; a trailing delimiter is
    // fine). Anything else changes nothing and gives false.
    bool setSelectedPath(const QString &path);
    // The selected folder has a parent folder: it is not the root.
    bool hasParent() const;
    // Moves to the parent folder (the nearest one that still exists).
    void browseParent();

    // A button at the right end that shows the action's glyph and enabled state and triggers it.
    QToolButton *addButton(QAction *action);

    bool isEditing() const;
    void editPath();

signals:
    // Every change of the selected folder, by the user or by code.
    void pathChanged(const QString &path);
    // The text typed into the editor names no folder; the editor stays open.
    void pathRefused(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Segment
    {
        QString path;
        QLabel *separator; // the arrow before it; null for the root
        QToolButton *button;
    };

    void rebuildSegments();
    void fitSegments();
    // A segment or its overflow entry chosen: a folder gone meanwhile gives way to the nearest
    // one still there.
    void chooseSegment(const QString &path);
    void acceptEditedPath();
    void leaveEditor();

    QString m_path;
    QStackedLayout *m_pages;
    QWidget *m_segmentsPage;
    QHBoxLayout *m_segmentsLayout;
    QToolButton *m_overflow;
    std::vector<Segment> m_segments;
    QLineEdit *m_editor;
    QCompleter *m_completer = nullptr; // made on the first edit: it watches the file system
    QHBoxLayout *m_buttons;
};
